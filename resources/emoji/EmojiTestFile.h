#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The emoji table of the picker, made at build time from Unicode's
// emoji-test.txt: its fully-qualified emoji outside the "Component" group,
// in eight sections in the order of the picker's category bar, each
// skin-tone variant right after its base emoji.
struct EmojiTableRow {
    QString emoji;
    // A base emoji's name has no colon and no comma ("flag: Germany" becomes
    // "flag Germany"); a variant's is its base's name, a colon and its skin
    // tones ("handshake: light skin tone and dark skin tone").
    QString name;
    QString section;
};

// The sections, in table order, with the Unicode groups each takes.
struct EmojiTableSection {
    const char* name;
    QList<const char*> groups;
};
const QList<EmojiTableSection>& emojiTableSections();

// The rows of an emoji-test.txt; empty with *error set when the text has a
// group no section takes, a variant without a base, or no emoji at all.
QList<EmojiTableRow> emojiTableFromEmojiTest(const QString& text, QString* error);
// Readable base name: the colon and the commas of a name give way to blanks.
QString readableEmojiName(const QString& unicodeName);
// The table as the picker reads it: "emoji,name,section" lines in UTF-8.
QByteArray emojiTableCsv(const QList<EmojiTableRow>& rows);
