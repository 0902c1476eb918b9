/*
 * Checks how the text of an emoji-test.txt becomes a table of emoji, name and section, and how
 * that table is written as CSV. The parser is fed strings and answers with rows, or with an empty
 * list and a reason in the error string. A small fixture covers the rules for names, order and
 * skipped lines, and short broken texts cover the refusals. The last test runs the finished tool
 * as a separate process on a folder without input.
 */
#include "EmojiTestFile.h"

#include "TextCase.h"
#include "Tools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A little emoji-test.txt with the cases the table's rules are about.
const char* kFixture = R"(# emoji-test.txt
# group: Travel & Places
1F680 ; fully-qualified # 🚀 E0.6 rocket
# group: Smileys & Emotion
263A FE0F ; fully-qualified # ☺️ E0.6 smiling face
263A ; unqualified # ☺ E0.6 smiling face
# group: People & Body
1F44D ; fully-qualified # 👍 E0.6 thumbs up
1F44D 1F3FB ; fully-qualified # 👍🏻 E1.0 thumbs up: light skin tone
1F469 200D 2764 FE0F 200D 1F48B 200D 1F468 ; fully-qualified # 👩‍❤️‍💋‍👨 E2.0 kiss: woman, man
1F469 1F3FB 200D 2764 FE0F 200D 1F48B 200D 1F468 1F3FF ; fully-qualified # 👩🏻‍❤️‍💋‍👨🏿 E13.1 kiss: woman, man, light skin tone, dark skin tone
1F468 200D 1F9B0 ; fully-qualified # 👨‍🦰 E11.0 man: red hair
1F468 1F3FC 200D 1F9B0 ; fully-qualified # 👨🏼‍🦰 E11.0 man: medium-light skin tone, red hair
# group: Component
1F3FB ; component # 🏻 E1.0 light skin tone
# group: Activities
26BD ; fully-qualified # ⚽ E0.6 soccer ball
# group: Flags
1F1E9 1F1EA ; fully-qualified # 🇩🇪 E2.0 flag: Germany
0023 FE0F 20E3 ; fully-qualified # #️⃣ E0.6 keycap: #
)";

// Puts a row on one line, so a whole table can be compared as a list of strings and a failure
// prints readably.
QString rowText(const EmojiTableRow& row)
{
    return row.emoji + u',' + row.name + u',' + row.section;
}

} // namespace

TEST(EmojiTableTest, RowsFollowTheTablesRules)
{
    QString error;
    // Thirteen entries go in and eleven rows come out: the unqualified 263A and the component
    // 1F3FB are left out. Smileys & Emotion and People & Body share one section, and the rocket,
    // first in the text, comes after the soccer ball because the sections have an order of their
    // own.
    const QList<EmojiTableRow> rows = emojiTableFromEmojiTest(q(kFixture), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList lines;
    for (const EmojiTableRow& row : rows)
        lines.append(rowText(row));
    // Colons and commas leave the base name, and skin tones follow it after a colon, joined by
    // "and". So "man: medium-light skin tone, red hair" becomes "man red hair: medium-light skin
    // tone".
    EXPECT_EQ(
        lines,
        (QStringList{
            q("☺️,smiling face,Smileys & People"),
            q("👍,thumbs up,Smileys & People"),
            q("👍🏻,thumbs up: light skin tone,Smileys & People"),
            q("👩‍❤️‍💋‍👨,kiss woman man,Smileys & People"),
            q("👩🏻‍❤️‍💋‍👨🏿,kiss woman man: light skin tone and dark skin "
              "tone,Smileys & People"),
            q("👨‍🦰,man red hair,Smileys & People"),
            q("👨🏼‍🦰,man red hair: medium-light skin tone,Smileys & People"),
            q("⚽,soccer ball,Activities"),
            q("🚀,rocket,Travel & Places"),
            q("🇩🇪,flag Germany,Flags"),
            q("#️⃣,keycap #,Flags"),
        }));
    // Each row ends in a line break, the last one too, and no heading line comes first.
    EXPECT_EQ(emojiTableCsv(rows.mid(0, 2)),
              QByteArray("\xE2\x98\xBA\xEF\xB8\x8F,smiling face,Smileys & People\n"
                         "\xF0\x9F\x91\x8D,thumbs up,Smileys & People\n"));
}

TEST(EmojiTableTest, InputItCannotPlaceStopsWithAReason)
{
    // The expected text is only a part of the message, so the rest of its wording may change.
    const struct {
        const char* what;
        const char* text;
        const char* expected;
    } cases[] = {
        {"a new group", "# group: Sports\n26BD ; fully-qualified # ⚽ E0.6 soccer ball\n",
         "\"Sports\" belongs to no section"},
        {"a variant first",
         "# group: People & Body\n1F44D 1F3FB ; fully-qualified # 👍🏻 E1.0 thumbs up: light "
         "skin tone\n",
         "has no base emoji"},
        {"no emoji", "# nothing here\n", "no fully-qualified emoji"},
        {"an emoji before any group", "1F680 ; fully-qualified # 🚀 E0.6 rocket\n",
         "before the first group"},
    };
    for (const auto& c : cases) {
        QString error;
        // A refusal gives no rows at all, not even those read before the bad line.
        EXPECT_TRUE(emojiTableFromEmojiTest(q(c.text), &error).isEmpty()) << c.what;
        EXPECT_TRUE(error.contains(q(c.expected))) << c.what << ": " << error.toStdString();
    }
}

TEST(EmojiTableTest, TheToolSaysWhatIsMissingAndWritesNothing)
{
    // The folder is new and empty, so the input named below doesn't exist.
    QTemporaryDir folder;
    const QString output = folder.filePath(q("emoji.csv"));
    const ToolResult missing = runTool(QStringLiteral(TESSARINE_EMOJI_TABLE_TOOL),
                                       {folder.filePath(q("emoji-test.txt")), output});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("unicode-data")) << missing.err.constData();
    // A failed run must not leave an empty or half-written table that a later step could take for
    // a good one.
    EXPECT_FALSE(QFile::exists(output));
}
