/*
 * Parses the comma-separated emoji table into one list per section, and answers searches from flat
 * entry lists that point back into those lists by section and index. Both constructors take in the
 * frequently used emoji before the table, because that order decides whether their section comes
 * first. Table rows are only appended to a section's list, so the indexes of earlier entries stay
 * right, while the frequently used list and its entries are rebuilt together.
 */
#include "emoji/database/BuiltinEmojiDatabase.h"

#include "emoji/database/FrequentEmojiDB.h"

#include <QFile>

BuiltinEmojiDatabase::BuiltinEmojiDatabase(const QString& path, FrequentEmojiDB* frequent)
    : m_frequent(frequent)
{
    addFrequentlyUsed();
    QFile file(path);
    // On failure the frequently used section added above stays usable, and m_loaded stays false.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Giving up: %s", qPrintable(file.errorString()));
        return;
    }
    loadTable(file.readAll());
}

BuiltinEmojiDatabase::BuiltinEmojiDatabase(const QByteArray& table, FrequentEmojiDB* frequent)
    : m_frequent(frequent)
{
    addFrequentlyUsed();
    loadTable(table);
}

void BuiltinEmojiDatabase::loadTable(const QByteArray& table)
{
    // Invalid UTF-8 becomes U+FFFD.
    const QString text = QString::fromUtf8(table);
    // The fields are views into text, valid only while it lives; parseRow copies what it keeps. A
    // newline at the end of the table yields a last line with one empty field, which parseRow
    // drops.
    QList<QStringView> fields;
    for (QStringView line : QStringView(text).split(u'\n')) {
        fields.clear();
        for (QStringView field : line.split(u','))
            fields.append(field);
        parseRow(fields);
    }
    m_loaded = true;
}

void BuiltinEmojiDatabase::parseRow(const QList<QStringView>& fields)
{
    if (fields.size() < 3)
        return;
    const QString string = fields.at(0).toString();
    const QString name = fields.at(1).toString();
    const QString section = fields.at(2).toString();
    if (name.contains(u':')) {
        // A variant of the last base emoji, which stays in its own section
        // whatever section the variant's row names.
        if (m_tableEntries.isEmpty())
            return;
        // Variants get no entry of their own, so the last entry is still the base row after
        // several variants in a row, and a search never matches a variant's name.
        const Entry& base = m_tableEntries.constLast();
        Emoji& updated = m_categoryToEmojiMap[base.section][base.index];
        updated.skinToneVariants.append(Emoji(string, {}, name));
        return;
    }
    QList<Emoji>& list = m_categoryToEmojiMap[section];
    list.append(Emoji(string, {}, name));
    if (!m_categories.contains(section))
        m_categories.append(section);
    // The index is taken after the append: the first emoji of a section gets 0. Lowering the name
    // here saves doing it for each search.
    m_tableEntries.append(Entry{section, list.size() - 1, name.toLower()});
}

void BuiltinEmojiDatabase::addFrequentlyUsed()
{
    if (!m_frequent)
        return;
    const QList<EmojiItem> items = m_frequent->load();
    // An empty store leaves a section built earlier as it was, since nothing has been cleared yet.
    if (items.isEmpty())
        return;
    const QString section(kFrequentlyUsed);
    if (!m_categories.contains(section)) {
        // Before the table is read the section becomes the first; later, the
        // last.
        m_frequentFirst = m_categories.isEmpty();
        m_categories.append(section);
    }
    QList<Emoji>& list = m_categoryToEmojiMap[section];
    list.clear();
    // Each rebuild replaces the copies of the one before.
    m_frequentEntries.clear();
    for (const EmojiItem& item : items) {
        list.append(Emoji(item.string, {}, item.metadata));
        m_frequentEntries.append(Entry{section, list.size() - 1, item.metadata.toLower()});
    }
}

QList<Emoji> BuiltinEmojiDatabase::emojisInCategory(const QString& name) const
{
    return m_categoryToEmojiMap.value(name);
}

// Neighbouring entries of one section share a single hash lookup. The lookup isn't checked, so an
// entry's section must be a key of the map; parseRow and addFrequentlyUsed create the list before
// they append the entry.
void BuiltinEmojiDatabase::appendMatches(const QList<Entry>& entries, const QString& term,
                                         QList<Emoji>& out) const
{
    const QList<Emoji>* list = nullptr;
    const QString* listSection = nullptr;
    for (const Entry& entry : entries) {
        if (!entry.lowerName.contains(term))
            continue;
        if (!listSection || *listSection != entry.section) {
            list = &*m_categoryToEmojiMap.constFind(entry.section);
            listSection = &entry.section;
        }
        out.append(list->at(entry.index));
    }
}

QList<Emoji> BuiltinEmojiDatabase::search(const QString& term) const
{
    QList<Emoji> result;
    if (term.isEmpty())
        return result;
    const QString lowerTerm = term.toLower();
    // Results follow section order. An emoji that is both frequently used and in the table can
    // appear twice, once from each list.
    if (m_frequentFirst)
        appendMatches(m_frequentEntries, lowerTerm, result);
    appendMatches(m_tableEntries, lowerTerm, result);
    if (!m_frequentFirst)
        appendMatches(m_frequentEntries, lowerTerm, result);
    return result;
}
