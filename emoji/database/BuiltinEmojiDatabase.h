#pragma once

#include "emoji/database/EmojiDatabase.h"

#include <QHash>

class FrequentEmojiDB;

// The emoji database read from the emoji table, "emoji.csv": UTF-8 text, one
// emoji a line, fields split at every comma with no quoting: the emoji, its
// name and its section. A name with a colon is a skin-tone variant of the
// base row before it. Lines with fewer than three fields are skipped, fields
// after the third ignored; nothing is trimmed.
//
// Beside the table's sections there is "FREQUENTLY USED", made from the
// frequently used store: first when the store had entries when the database
// was built, else added last at the first rebuild that finds entries. Its
// entries are copies without variants, found by a search before the table's
// entries when the section comes first and after them when it comes last.
class BuiltinEmojiDatabase : public EmojiDatabase {
public:
    static constexpr QLatin1StringView kFrequentlyUsed{"FREQUENTLY USED"};

    // Reads the table at the path (a file or a resource) once. frequent may
    // be null: then there is no "FREQUENTLY USED" section.
    BuiltinEmojiDatabase(const QString& path, FrequentEmojiDB* frequent);
    // The same, from the table's bytes.
    BuiltinEmojiDatabase(const QByteArray& table, FrequentEmojiDB* frequent);

    QStringList categories() const override { return m_categories; }
    QList<Emoji> emojisInCategory(const QString& name) const override;
    QList<Emoji> search(const QString& term) const override;
    void addFrequentlyUsed() override;

    // Whether the table could be read.
    bool isLoaded() const { return m_loaded; }

    void parseRow(const QList<QStringView>& fields);

private:
    void loadTable(const QByteArray& table);

    // A search entry: the emoji's place in its section and its name in lower
    // case.
    struct Entry {
        QString section;
        qsizetype index = 0;
        QString lowerName;
    };
    void appendMatches(const QList<Entry>& entries, const QString& term, QList<Emoji>& out) const;

    FrequentEmojiDB* m_frequent = nullptr;
    QStringList m_categories;
    QHash<QString, QList<Emoji>> m_categoryToEmojiMap;
    QList<Entry> m_tableEntries;
    QList<Entry> m_frequentEntries;
    bool m_frequentFirst = false;
    bool m_loaded = false;
};
