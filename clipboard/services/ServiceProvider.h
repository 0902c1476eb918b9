#pragma once

#include "platform/servicesmenu/ShareService.h"

#include <QString>

class Clipboard;
class Settings;

// The two entries of the program's Services menu: one stores the selection
// of another application as a new clip in "History", the other shares a
// file. Neither touches the clipboard.
class ServiceProvider : public ServicesRequestHandler {
public:
    // What a selection without text is answered with.
    static constexpr const char* kNoTextMessage = "Could not find the text for parsing.";
    static constexpr const char* kNoFileMessage = "Error: Could not retrieve file URL";

    // The engine gives the store, the settings and the shell (for sharing).
    explicit ServiceProvider(Clipboard& clipboard);

    // The text service: stores the selection; answers an error message, or
    // nothing when there was nothing to report.
    QString service(const ClipboardContent& selection);
    // The file service.
    QString uploadFileService(const QString& fileUrl);

    QString storeSelection(const ClipboardContent& selection) override
    {
        return service(selection);
    }
    QString shareFile(const QString& fileUrl) override { return uploadFileService(fileUrl); }

    const QString errorMessage;

private:
    Clipboard& m_clipboard;
};
