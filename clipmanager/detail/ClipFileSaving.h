#pragma once

#include <QString>

class Alert;
class QWidget;
struct ManagerClip;

// "Save as File..." of the detail pane: the save panel and the writer. The
// file holds what its extension names: ".txt" the clip's plain text, ".rtf"
// its RTF, ".png" its picture, ".plist" (and any other name) the clip's
// data dictionary as an XML property list. Files are replaced atomically.
namespace ClipFileSaving {

enum class Format { text, rtf, png, plist };

inline constexpr const char* kPanelTitle = "Tessarine Save Clip in File";
inline constexpr const char* kProposedName = "TessarineClip.txt";

Format formatOf(const QString& path);
// Writes the clip; the reason when it could not (empty on success).
QString writeClipFile(const ManagerClip& clip, const QString& path);
// Opens the save panel for the clip and writes the file chosen; a failed
// write shows an alert with the reason.
void saveClipToFile(const ManagerClip& clip, Alert& alert, QWidget* parent);

} // namespace ClipFileSaving
