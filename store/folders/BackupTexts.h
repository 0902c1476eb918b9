#pragma once

// Fixed names and texts of the backup, export and import commands and of the
// clip-set folder format.

#include <QLatin1StringView>

namespace BackupName {
// The folder of one backup or export: "TessarineBackup_" + time stamp.
inline constexpr QLatin1StringView RunFolderPrefix{"TessarineBackup_"};
// The folder of the automatic backups inside the backup folder, and the name
// the folder panels propose.
inline constexpr QLatin1StringView AutomaticParent{"TessarineBackup"};
// The extension of clip-set and clip files.
inline constexpr QLatin1StringView FileExtension{"qzn"};
// The previous generation's clip history inside its "TessarineClips" folder.
inline constexpr QLatin1StringView LegacyHistoryFolder{"ClipRecorder"};
} // namespace BackupName

namespace BackupText {
inline constexpr QLatin1StringView Exporting{"Exporting All Clip Sets and Clips. Please Wait."};
inline constexpr QLatin1StringView Importing{"Importing Clipset and Clips Please Wait."};
inline constexpr QLatin1StringView ImportingOldHistory{"Importing History Clips Please Wait."};
inline constexpr QLatin1StringView ImportingOldArchives{
    "Importing All Archives Clips Please Wait."};
inline constexpr QLatin1StringView NoDataAtLocation{
    "There is no data exist for importing at selected location."};
// %1: the clip-set file's name.
inline constexpr QLatin1StringView CannotImportClipSet{"Cannot import \"%1\"."};
inline constexpr QLatin1StringView NoOldHistory{
    "There is no clip history file exist for importing."};
inline constexpr QLatin1StringView NoOldArchive{
    "There is no clip archive file exist for importing."};
// %1: the archive folder's name.
inline constexpr QLatin1StringView CannotImportOldArchive{"Cannot import \"%1\" clips"};
inline constexpr QLatin1StringView NoRecords{"No records found for importing."};
// %1: the date of the last automatic backup.
inline constexpr QLatin1StringView LastBackup{"Last backup %1"};
inline constexpr QLatin1StringView ExportPrompt{"Export"};
inline constexpr QLatin1StringView ImportPrompt{"Import"};
inline constexpr QLatin1StringView Error{"Error"};
inline constexpr QLatin1StringView Warning{"Warning"};
} // namespace BackupText
