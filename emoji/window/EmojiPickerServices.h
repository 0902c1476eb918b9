#pragma once

#include "clipboard/engine/Clipboard.h"

#include <QString>

#include <functional>

class Alert;
class FrequentEmojiDB;
class Settings;
class DesktopApplications;

// What the emoji picker works with; made by the composition root, none
// owned, all outliving the picker.
struct EmojiPickerServices {
    Settings& settings;
    DesktopApplications& desktopApps;
    Alert& alert;
    // Hands a picked emoji to the clipboard engine (pasted into the
    // application in front, or left as clip 0). Unset: a pick does nothing.
    std::function<Clipboard::EmojiPaste(const QString& emoji)> pasteEmoji;
    // The application delegate's store of frequently used emoji; may be null.
    FrequentEmojiDB* frequentEmoji = nullptr;
    // The emoji table.
    QString tablePath = QStringLiteral(":/emoji/emoji.csv");
};
