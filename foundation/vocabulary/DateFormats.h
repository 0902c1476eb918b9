#pragma once

// Date patterns in Unicode (ICU) notation, formatted with ICU (the platform's
// date service), never with QDateTime's own format letters.

#include <QLatin1StringView>

namespace DateFormat {
// Backup folders ("TessarineBackup_" + stamp) and the folders of shared files.
inline constexpr QLatin1StringView FolderStamp{"yyyy-MM-dd_HH.mm.ss"};
// "Last backup %@" of the Advanced pane.
inline constexpr QLatin1StringView LastBackup{"MM/dd/yy-hh:mm a"};
// " - last backup %@" of the backup menu title.
inline constexpr QLatin1StringView LastBackupShort{"MM/dd/yy"};
// The copy time of a clip of the previous generation.
inline constexpr QLatin1StringView LegacyClipTime{"yyyyMMddHHmmss"};
// The date of a clip in the clip manager's detail.
inline constexpr QLatin1StringView ClipDate{"MM/dd/yy,hh:mm a"};
// The title of a note window.
inline constexpr QLatin1StringView NoteTitle{"MMM d, yyyy h:mm a"};
} // namespace DateFormat
