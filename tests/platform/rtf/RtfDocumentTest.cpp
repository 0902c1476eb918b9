/*
 * Writes Qt text documents as RTF, reads them back and compares text, paragraph alignment and
 * character formats. Other tests feed the reader small handwritten RTF to pin down its defaults,
 * its font and colour tables and what a failed read leaves behind. Formats are looked up by word
 * through formatOf, so the sample words have to be findable as whole words.
 */
#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// One run of text with the format it is inserted in; the same format is later the expected result.
struct Span {
    QString text;
    QTextCharFormat format;
};

// Starts from an empty format, so only the properties set by the callback are present. The round
// trip test relies on this when it asks hasProperty whether a colour was wanted at all.
QTextCharFormat makeFormat(const std::function<void(QTextCharFormat&)>& set)
{
    QTextCharFormat format;
    set(format);
    return format;
}

std::vector<Span> sampleSpans()
{
    return {
        {QStringLiteral("plain "), {}},
        {QStringLiteral("bold"), makeFormat([](auto& f) { f.setFontWeight(QFont::Bold); })},
        {QStringLiteral("italic"), makeFormat([](auto& f) { f.setFontItalic(true); })},
        {QStringLiteral("under"), makeFormat([](auto& f) { f.setFontUnderline(true); })},
        {QStringLiteral("struck"), makeFormat([](auto& f) { f.setFontStrikeOut(true); })},
        {QStringLiteral("red"), makeFormat([](auto& f) { f.setForeground(QColor(200, 10, 20)); })},
        {QStringLiteral("marked"),
         makeFormat([](auto& f) { f.setBackground(QColor(255, 255, 0)); })},
        {QStringLiteral("small"), makeFormat([](auto& f) { f.setFontPointSize(7.5); })},
        {QStringLiteral("mono"),
         makeFormat([](auto& f) { f.setFontFamilies(QStringList{QStringLiteral("Courier")}); })},
        {QStringLiteral("up"),
         makeFormat([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); })},
        {QStringLiteral("down"),
         makeFormat([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); })},
        {QStringLiteral("all"), makeFormat([](auto& f) {
             // Several properties on one run show that none of them displaces another on the way
             // through RTF.
             f.setFontWeight(QFont::Bold);
             f.setFontItalic(true);
             f.setFontUnderline(true);
             f.setForeground(QColor(0, 0, 255));
             f.setFontPointSize(30);
         })},
    };
}

// Looks up a word that the document contains and returns the format of its first character. The
// search is for whole words because "all" would otherwise be found inside "small", which comes
// earlier.
QTextCharFormat formatOf(const QTextDocument& document, const QString& word)
{
    const QTextCursor found = document.find(word, 0, QTextDocument::FindWholeWords);
    // A cursor can only be made from a non-const document; it is used here for reading alone.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat describes the character before the cursor, so the position must be one past the
    // start of the word. At the start itself it would give the format of the preceding space.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

TEST(RtfDocument, FormattingSurvivesWriteAndRead)
{
    QTextDocument original;
    QTextCursor cursor(&original);
    const std::vector<Span> spans = sampleSpans();
    for (const Span& span : spans) {
        cursor.insertText(span.text, span.format);
        // The unformatted space ends each run and keeps neighbouring words apart for the
        // whole-word search.
        cursor.insertText(QStringLiteral(" "), QTextCharFormat());
    }
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    // Covers what the writer must escape: characters outside ASCII, one that needs a surrogate
    // pair, the braces and backslash that are RTF syntax, and a tab.
    cursor.insertText(QStringLiteral("right café € 😀 {}\\\ttab"));
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("next"));

    QTextDocument copy;
    ASSERT_TRUE(Rtf::read(Rtf::write(original), &copy));
    EXPECT_EQ(copy.toPlainText(), original.toPlainText());
    // Plain text shows a line separator and a paragraph end alike as a newline, so the block count
    // is what proves that the separator stayed inside its paragraph: three lines of text, but two
    // blocks.
    EXPECT_EQ(copy.blockCount(), 2);
    // The mask drops any flags that are not about horizontal alignment. The first block never had
    // an alignment set, and Qt reports that as left.
    EXPECT_EQ(copy.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(copy.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    for (const Span& span : spans) {
        SCOPED_TRACE(span.text.toStdString());
        const QTextCharFormat want = span.format;
        const QTextCharFormat got = formatOf(copy, span.text.trimmed());
        // Only bold or not bold is compared, not the exact weight.
        EXPECT_EQ(got.fontWeight() > QFont::Medium, want.fontWeight() > QFont::Medium);
        EXPECT_EQ(got.fontItalic(), want.fontItalic());
        EXPECT_EQ(got.fontUnderline(), want.fontUnderline());
        EXPECT_EQ(got.fontStrikeOut(), want.fontStrikeOut());
        EXPECT_EQ(got.verticalAlignment(), want.verticalAlignment());
        if (want.hasProperty(QTextFormat::ForegroundBrush))
            EXPECT_EQ(got.foreground().color(), want.foreground().color());
        else
            EXPECT_FALSE(got.hasProperty(QTextFormat::ForegroundBrush));
        if (want.hasProperty(QTextFormat::BackgroundBrush))
            EXPECT_EQ(got.background().color(), want.background().color());
        // A size that was never set reads as 0. The copy is then expected to carry the size of the
        // original's default font, because that is how the text appeared.
        if (want.fontPointSize() > 0)
            EXPECT_DOUBLE_EQ(got.fontPointSize(), want.fontPointSize());
        else
            EXPECT_DOUBLE_EQ(got.fontPointSize(), original.defaultFont().pointSizeF());
        if (!want.fontFamilies().toStringList().isEmpty())
            EXPECT_EQ(got.fontFamilies(), want.fontFamilies());
    }
}

TEST(RtfDocument, WrittenRtfIsPlainAscii)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("café 日本 😀"));
    const QByteArray rtf = Rtf::write(document);
    // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison
    // without the cast.
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("caf\\u233\\'e9")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?")) << rtf.constData();
}

TEST(RtfDocument, PlainTextRoundTrip)
{
    // \fs counts half points, so 24 means 12 points.
    EXPECT_TRUE(Rtf::fromPlainText(QStringLiteral("x")).contains("\\fs24 x"));
    const QString text = QStringLiteral("one\ntwo\n\nfour\twith tab");
    EXPECT_EQ(Rtf::plainText(Rtf::fromPlainText(text)), text);
    // An empty text must come back as an empty string, not as the missing value that stands for a
    // failed read.
    EXPECT_EQ(Rtf::plainText(Rtf::fromPlainText(QString())), QString());
}

TEST(RtfDocument, FailedReadLeavesTheDocumentAlone)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept"));
    EXPECT_FALSE(Rtf::read("not rtf", &document));
    // This input has a valid header and fails on its nesting, so a read that cleared the document
    // as soon as it saw the header would be caught here.
    EXPECT_FALSE(Rtf::read(QByteArray("{\\rtf1 ") + QByteArray(300, '{') + "x", &document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("kept"));
}

TEST(RtfDocument, ReadReplacesTheContent)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    // The space after \par only ends the control word, so "second" has no leading space.
    ASSERT_TRUE(Rtf::read("{\\rtf1 new\\par second}", &document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new\nsecond"));
}

TEST(RtfDocument, DefaultsAreTwelvePointsAndTheDefaultFont)
{
    QTextDocument document;
    // \deff1 names Beta before the font table has defined it. The change to \f0 ends with its
    // group, and \plain must go to the default font, not to font 0.
    ASSERT_TRUE(Rtf::read("{\\rtf1\\deff1{\\fonttbl{\\f0 Alpha;}{\\f1 Beta;}}x {\\f0 y }\\plain z}",
                          &document));
    EXPECT_EQ(formatOf(document, QStringLiteral("x")).fontPointSize(), 12.0);
    EXPECT_EQ(formatOf(document, QStringLiteral("x")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(formatOf(document, QStringLiteral("y")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(formatOf(document, QStringLiteral("z")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Beta")});
}

TEST(RtfDocument, ColourZeroAndUnknownColoursAreTheDefault)
{
    QTextDocument document;
    // The table opens with a bare semicolon, which makes entry 0 the automatic colour and red
    // entry 1. Entry 9 is past the end and must leave the colour unset, not fail the read.
    ASSERT_TRUE(Rtf::read(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\cf0 a }{\\cf1 b }{\\cf9 c}}", &document));
    EXPECT_FALSE(formatOf(document, QStringLiteral("a")).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(document, QStringLiteral("b")).foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(formatOf(document, QStringLiteral("c")).hasProperty(QTextFormat::ForegroundBrush));
}

} // namespace
