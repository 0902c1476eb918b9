#pragma once

#include "menus/openwith/OtherAppDialog.h"
#include "menus/records/AttributedText.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Alert;
class ClipCloudLink;
class ClipboardTransforms;
class ClipReader;
class ClipWriter;
class GuiUpdateRequests;
class SystemClipboard;
class PasteServiceClient;
class TemporaryFiles;
class Settings;
class DesktopApplications;

// The windows of other subsystems that per-clip actions open. A window that
// is not there yet is left unset: its action then prints one console line
// and does nothing else.
struct ClipActionWindows {
    // A floating window in front of the others showing the text with its
    // formatting, or the picture (a null picture: the clip has none).
    std::function<void(const AttributedText& text)> pinText;
    std::function<void(const QImage& image)> pinImage;
    std::function<void()> captureScreenText;
    std::function<void()> showEmojiPicker;
    // The SVG window for an SVG clip's data (a file or web address, or the
    // SVG text itself).
    std::function<void(const QString& svgURL)> openSvg;
    // The translation window with the text, its translation started.
    std::function<void(const QString& text)> translate;
    std::function<void(const QString& text)> startLineEndLine;
    std::function<void(const QImage& image)> resizeImage;
    std::function<void()> showAIWindow;
};

// Where a clip is saved: the chosen path and the index of the chosen format.
struct SaveFileChoice {
    QString path;
    int formatIndex = 0;
};

// The dialogs of the actions; unset: the program's own dialogs.
struct ClipActionDialogs {
    // "Other..." of "Open With".
    std::function<std::optional<OtherAppDialog::Choice>()> chooseApplication;
    // "Save to File…": the formats offered and the suggested file name.
    std::function<std::optional<SaveFileChoice>(const QStringList& filters,
                                                const QString& suggestedName)>
        chooseSaveFile;
};

// What the per-clip action menu works with; made once by the composition
// root and outliving every menu. The pointers may be null where a service is
// not there: the actions that need it do nothing.
struct ClipMenuActionServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    Alert& alert;
    DesktopApplications& desktopApps;
    // "Move To Clip Set": the sets offered, and the move.
    ClipReader* clips = nullptr;
    ClipWriter* store = nullptr;
    // The text transforms of the clipboard engine.
    ClipboardTransforms* transforms = nullptr;
    // The engine's paste of a text as plain text into the frontmost
    // application.
    std::function<void(const QString&)> pastePlainText;
    // The desktop's clipboard (the paste service's link is put there).
    SystemClipboard* systemClipboard = nullptr;
    // Files handed to other programs.
    TemporaryFiles* temporaryFiles = nullptr;
    PasteServiceClient* pasteService = nullptr;
    ClipCloudLink* cloudLink = nullptr;
    // The sample files whose applications "Open With" lists (written at
    // start-up); an empty path leaves "Open With" out.
    std::function<QString()> openWithTextPath;
    std::function<QString()> openWithImagePath;
    ClipActionWindows windows;
    ClipActionDialogs dialogs;
};
