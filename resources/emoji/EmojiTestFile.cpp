/*
 * Turns the text of emoji-test.txt into table rows, and rows into CSV. A single pass over the
 * lines carries the current section, whether the group is "Component", and the name of the last
 * base emoji. It therefore relies on line order: a group header before its emoji, a base before
 * its skin-tone variants. Rows gather per section and are joined at the end, so the table follows
 * emojiTableSections() and not the order of the text.
 */
#include "EmojiTestFile.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

bool isSkinTone(char32_t codePoint)
{
    // The five skin tone modifiers, both ends included.
    return codePoint >= 0x1F3FB && codePoint <= 0x1F3FF;
}

struct ParsedLine {
    QString emoji;
    QString name;
    bool hasSkinTone = false;
};

// "1F44D 1F3FB ; fully-qualified # 👍🏻 E1.0 thumbs up: light skin tone";
// none for any other status or a line that is no emoji line.
std::optional<ParsedLine> parseEmojiLine(const QString& line)
{
    // The emoji is built from the hex code points, so the printed glyph after the # is only
    // skipped. The name starts after the E version.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9A-Fa-f ]+);\s*fully-qualified\s*#\s*\S+\s+E\d+\.\d+\s+(.+)$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    ParsedLine parsed;
    for (const QString& hex : match.captured(1).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint codePoint = hex.toUInt(&ok, 16);
        // One bad code point drops the whole line, as a partial sequence would be a different
        // emoji.
        if (!ok || codePoint > 0x10FFFF)
            return std::nullopt;
        // A modifier anywhere in the sequence marks a variant: 1F468 1F3FB 200D 1F9B0 has it
        // second of four.
        parsed.hasSkinTone = parsed.hasSkinTone || isSkinTone(codePoint);
        const char32_t unit = codePoint;
        parsed.emoji += QString::fromUcs4(&unit, 1);
    }
    parsed.name = match.captured(2).trimmed();
    return parsed;
}

// "man: light skin tone, red hair" gives "light skin tone".
QString skinTonesOf(const QString& unicodeName)
{
    const qsizetype colon = unicodeName.indexOf(u':');
    // Without a colon there are no tones; the caller reports the empty result as an error.
    if (colon < 0)
        return {};
    QStringList tones;
    for (const QString& part : unicodeName.mid(colon + 1).split(u','))
        if (part.trimmed().endsWith(QLatin1String("skin tone")))
            tones.append(part.trimmed());
    return tones.join(QLatin1String(" and "));
}

} // namespace

const QList<EmojiTableSection>& emojiTableSections()
{
    // A section's position here is its index during parsing and its place in the table.
    static const QList<EmojiTableSection> sections{
        {"Smileys & People", {"Smileys & Emotion", "People & Body"}},
        {"Animals & Nature", {"Animals & Nature"}},
        {"Food & Drink", {"Food & Drink"}},
        {"Activities", {"Activities"}},
        {"Travel & Places", {"Travel & Places"}},
        {"Objects", {"Objects"}},
        {"Symbols", {"Symbols"}},
        {"Flags", {"Flags"}},
    };
    return sections;
}

QString readableEmojiName(const QString& unicodeName)
{
    QString name = unicodeName;
    // A colon or comma becomes a second blank, which simplified() folds: "flag: Germany" gives
    // "flag  Germany", then "flag Germany".
    name.replace(u':', u' ').replace(u',', u' ');
    return name.simplified();
}

QList<EmojiTableRow> emojiTableFromEmojiTest(const QString& text, QString* error)
{
    QHash<QString, qsizetype> sectionOfGroup;
    const QList<EmojiTableSection>& sections = emojiTableSections();
    for (qsizetype s = 0; s < sections.size(); ++s)
        for (const char* group : sections.at(s).groups)
            sectionOfGroup.insert(QString::fromUtf8(group), s);

    QList<QList<EmojiTableRow>> bySection(sections.size());
    // Stays -1 until the first known group header, so an emoji before it is caught.
    qsizetype section = -1;
    bool inComponents = false;
    QString baseName;
    qsizetype lineNumber = 0;
    for (const QString& rawLine : text.split(u'\n')) {
        ++lineNumber;
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1String("# group:"))) {
            // 8 is the length of "# group:". A "# subgroup:" line doesn't match and is skipped
            // below as a comment.
            const QString group = line.mid(8).trimmed();
            inComponents = group == QLatin1String("Component");
            if (inComponents)
                continue;
            // An unknown group stops the run, so a new Unicode group can't silently lose its
            // emoji.
            if (!sectionOfGroup.contains(group)) {
                *error = QStringLiteral("line %1: the group \"%2\" belongs to no section")
                             .arg(lineNumber)
                             .arg(group);
                return {};
            }
            section = sectionOfGroup.value(group);
            // A variant must not take its name from a base in the group before.
            baseName.clear();
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#') || inComponents)
            continue;
        const std::optional<ParsedLine> parsed = parseEmojiLine(line);
        if (!parsed)
            continue;
        if (section < 0) {
            *error = QStringLiteral("line %1: an emoji before the first group").arg(lineNumber);
            return {};
        }
        QList<EmojiTableRow>& rows = bySection[section];
        if (!parsed->hasSkinTone) {
            baseName = readableEmojiName(parsed->name);
            rows.append({parsed->emoji, baseName, QString::fromUtf8(sections.at(section).name)});
            continue;
        }
        const QString tones = skinTonesOf(parsed->name);
        // A variant is named after the last base row; its own name supplies only the tones. After
        // "man: red hair", "man: light skin tone, red hair" becomes "man red hair: light skin
        // tone".
        if (baseName.isEmpty() || tones.isEmpty()) {
            *error = QStringLiteral("line %1: the skin-tone variant \"%2\" has no base emoji")
                         .arg(lineNumber)
                         .arg(parsed->name);
            return {};
        }
        rows.append({parsed->emoji, baseName + QLatin1String(": ") + tones,
                     QString::fromUtf8(sections.at(section).name)});
    }
    QList<EmojiTableRow> table;
    // Joining by section index puts the rows in table order while keeping the text's order within
    // each section.
    for (const QList<EmojiTableRow>& rows : bySection)
        table += rows;
    if (table.isEmpty())
        *error = QStringLiteral("no fully-qualified emoji found");
    return table;
}

QByteArray emojiTableCsv(const QList<EmojiTableRow>& rows)
{
    // Fields are not quoted. That works because the names built above have lost their commas and
    // no section name has one.
    QByteArray csv;
    for (const EmojiTableRow& row : rows) {
        csv += row.emoji.toUtf8();
        csv += ',';
        csv += row.name.toUtf8();
        csv += ',';
        csv += row.section.toUtf8();
        csv += '\n';
    }
    return csv;
}
