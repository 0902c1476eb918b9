#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One frequently used emoji as the settings keep it: the emoji, its name and
// a category (every item the program makes has an empty one).
struct EmojiItem {
    QString string;
    QString metadata;
    QString category;

    bool operator==(const EmojiItem& other) const = default;
};

// The list in its stored form: a keyed archive of an array of "EmojiItem"
// objects with the text fields "string", "metadata" and "category".
QByteArray archiveEmojiItems(const QList<EmojiItem>& items);
// None when the data is no such archive (an item that lacks a field or holds
// something other than text under one included); *why then says why.
std::optional<QList<EmojiItem>> unarchiveEmojiItems(const QByteArray& data, QString* why = nullptr);
