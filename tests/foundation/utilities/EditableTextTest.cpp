// Whether a text is edited whole, and the start shown of one that is not.

#include "foundation/utilities/EditableText.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Builds a text of exactly the given number of characters, with lineEnd after each full run of
// lineLength x's; the last run may be cut short.
QString lines(qsizetype characters, qsizetype lineLength, QChar lineEnd = u'\n')
{
    QString text;
    text.reserve(characters);
    // With a lineLength of 3, the 4th, 8th and 12th characters are line ends.
    while (text.size() < characters)
        text += (text.size() + 1) % (lineLength + 1) == 0 ? lineEnd : QChar(u'x');
    return text;
}

// Both bounds are inclusive: 1,000,000 characters in all and 100,000 in one line. The
// 300,000-character cases pass only if their separator ends a line; with tabs the text is one line
// of 300,000 and fails.
TEST(EditableText, ATextIsEditedWholeWithinBothBounds)
{
    struct Case {
        const char* name;
        QString text;
        bool whole;
    };
    const QList<Case> cases{
        {"empty", QString(), true},
        {"a million in lines", lines(1000 * 1000, 76), true},
        {"a character more", lines(1000 * 1000 + 1, 76), false},
        {"a line at the bound", lines(200 * 1000, 100 * 1000), true},
        {"a line one longer", lines(200 * 1000, 100 * 1000 + 1), false},
        {"one line of 5 MB", QString(5 * 1000 * 1000, u'x'), false},
        {"carriage returns end lines", lines(300 * 1000, 1000, u'\r'), true},
        {"paragraph separators end lines", lines(300 * 1000, 1000, QChar::ParagraphSeparator),
         true},
        {"tabs do not", lines(300 * 1000, 1000, u'\t'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditableText::fitsWhole(c.text), c.whole) << c.name;
}

TEST(EditableText, TheStartShownKeepsCharactersWhole)
{
    EXPECT_EQ(EditableText::shownStart(QStringLiteral("short")), QStringLiteral("short"));
    const QString long_(300 * 1000, u'y');
    EXPECT_EQ(EditableText::shownStart(long_), long_.left(100 * 1000));
    // An emoji across the cut is left out whole.
    const QString emoji =
        QString(100 * 1000 - 1, u'a') + QStringLiteral("\U0001F600") + QString(10, u'b');
    // The emoji takes two UTF-16 units, at indexes 99,999 and 100,000. A plain cut at 100,000
    // would keep its high surrogate alone, so the start ends one unit earlier.
    const QString start = EditableText::shownStart(emoji);
    EXPECT_EQ(start.size(), 100 * 1000 - 1);
    EXPECT_FALSE(start.back().isHighSurrogate());
}

TEST(EditableText, TheLineSaysHowMuchIsShown)
{
    EXPECT_EQ(EditableText::partNotice(100 * 1000),
              QStringLiteral(
                  "This clip is too large to edit here: the first 100,000 characters are shown."));
}

} // namespace
