/*
 * Compares our RTF reader and writer with other programs. In one direction, RTF files from the
 * test data are read and checked against LibreOffice's text exports and against known formatting.
 * In the other, a sample document is written by us, then read by unrtf and converted by
 * LibreOffice, and the results are compared with the sample. Text passes through normalizedLines
 * on both sides of each comparison, so that only differences in blanks and trailing empty lines
 * are forgiven.
 */
#include "platform/rtf/Rtf.h"

#include "TestSession.h"
#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const QString dataDir = QStringLiteral(TESSARINE_RTF_TEST_DATA);

// Returns empty bytes when the file cannot be opened, so the result alone does not tell a missing
// file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// LibreOffice's text export indents list labels with spaces where RTF puts
// a tab after them, and ends the file with a line feed; the characters of
// the lines are what both must agree on.
QStringList normalizedLines(QString text)
{
    // A byte order mark is not part of the text and would make the first lines differ.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Any run of spaces and tabs becomes one space, and trimming then removes it at the ends: both
    // "  1.", a tab, "Item" and "1. Item" come out as "1. Item".
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n')))
        lines.append(line.replace(blanks, QStringLiteral(" ")).trimmed());
    // Only empty lines at the end are dropped. Those in the middle stay, so a lost or added empty
    // paragraph still shows up as a difference.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Gives the format of the first character of the first match, or an empty format if there is none.
// The search ignores case and also matches inside longer words, so a word must not turn up earlier
// in the document as part of another.
QTextCharFormat formatOf(const QTextDocument& document, const QString& word)
{
    const QTextCursor found = document.find(word);
    if (found.isNull())
        return {};
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // The cursor has to stand after the character whose format charFormat reports.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// Allows each channel to be off by two, so a red of 0xc0, which is 192, matches 190 to 194. An
// invalid colour matches nothing, not even another invalid one. Transparency is not compared.
bool sameColor(const QColor& a, const QColor& b)
{
    return a.isValid() && b.isValid() && qAbs(a.red() - b.red()) <= 2 &&
           qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

TEST(RtfLibreOffice, ReadsAsLibreOfficeReadsIt)
{
    const QDir exports(dataDir + QStringLiteral("/libreoffice"));
    const QStringList texts = exports.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // Without a minimum, a missing or empty directory would let the loop pass with nothing
    // compared.
    ASSERT_GE(texts.size(), 6);
    for (const QString& name : texts) {
        // Removes the four characters of ".txt" to get the name shared by the export and its RTF.
        const QString base = name.chopped(4);
        QString rtfPath = exports.filePath(base + QStringLiteral(".rtf"));
        // An RTF file beside the export is preferred; failing that, the file of the same name in
        // the sources directory is used.
        if (!QFile::exists(rtfPath))
            rtfPath = dataDir + QStringLiteral("/sources/") + base + QStringLiteral(".rtf");
        const std::optional<QString> ours = Rtf::plainText(readFile(rtfPath));
        ASSERT_TRUE(ours.has_value()) << rtfPath.toStdString();
        const QString theirs = QString::fromUtf8(readFile(exports.filePath(name)));
        // Joined into one standard string, a mismatch is printed by gtest as readable text.
        EXPECT_EQ(normalizedLines(*ours).join(QLatin1Char('\n')).toStdString(),
                  normalizedLines(theirs).join(QLatin1Char('\n')).toStdString())
            << base.toStdString();
    }
}

TEST(RtfLibreOffice, ReadsLibreOfficesFormatting)
{
    QTextDocument document;
    ASSERT_TRUE(
        Rtf::read(readFile(dataDir + QStringLiteral("/libreoffice/formatting.rtf")), &document));
    EXPECT_EQ(formatOf(document, QStringLiteral("Plain")).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatOf(document, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, QStringLiteral("italic")).fontItalic());
    // Also checks that the italic of one word has not spread to another.
    EXPECT_FALSE(formatOf(document, QStringLiteral("bold")).fontItalic());
    EXPECT_TRUE(formatOf(document, QStringLiteral("under")).fontUnderline());
    EXPECT_TRUE(sameColor(formatOf(document, QStringLiteral("red")).foreground().color(),
                          QColor(0xc0, 0, 0)));
    EXPECT_DOUBLE_EQ(formatOf(document, QStringLiteral("big")).fontPointSize(), 20.0);
    EXPECT_DOUBLE_EQ(formatOf(document, QStringLiteral("Plain")).fontPointSize(), 12.0);

    QTextDocument paragraphs;
    ASSERT_TRUE(
        Rtf::read(readFile(dataDir + QStringLiteral("/libreoffice/paragraphs.rtf")), &paragraphs));
    // Finds the block that holds the phrase and keeps only the horizontal part of its alignment,
    // so the results can be compared with a single flag.
    const auto alignmentOf = [&](const QString& word) {
        return paragraphs.find(word).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignmentOf(QStringLiteral("Centred")), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOf(QStringLiteral("Right aligned")), Qt::AlignRight);
    EXPECT_EQ(alignmentOf(QStringLiteral("Justified")), Qt::AlignJustify);
    EXPECT_EQ(formatOf(paragraphs, QStringLiteral("super")).verticalAlignment(),
              QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(paragraphs, QStringLiteral("sub")).verticalAlignment(),
              QTextCharFormat::AlignSubScript);
    EXPECT_TRUE(formatOf(paragraphs, QStringLiteral("struck")).fontStrikeOut());
    EXPECT_TRUE(sameColor(formatOf(paragraphs, QStringLiteral("highlight")).background().color(),
                          QColor(0xff, 0xff, 0)));
    EXPECT_EQ(formatOf(paragraphs, QStringLiteral("Monospace")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("DejaVu Sans Mono")});
}

// The document our writer is tried on, in LibreOffice and unrtf.
void fillSample(QTextDocument* document)
{
    QTextCursor cursor(document);
    // Has no properties at all. Inserting the spaces between words with it keeps the formatting of
    // each word from running into the next.
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCharFormat green;
    green.setForeground(QColor(0, 128, 0));
    QTextCharFormat large;
    large.setFontPointSize(24);
    cursor.insertText(QStringLiteral("Plain "), plain);
    cursor.insertText(QStringLiteral("heavy"), bold);
    cursor.insertText(QStringLiteral(" "), plain);
    cursor.insertText(QStringLiteral("slanted"), italic);
    cursor.insertText(QStringLiteral(" "), plain);
    cursor.insertText(QStringLiteral("lined"), underline);
    cursor.insertText(QStringLiteral(" "), plain);
    cursor.insertText(QStringLiteral("leafy"), green);
    cursor.insertText(QStringLiteral(" "), plain);
    cursor.insertText(QStringLiteral("huge"), large);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    // Braces and the backslash are RTF syntax and come back as text only if the writer escapes
    // them.
    cursor.insertText(QStringLiteral("Centred café € Ærø — “quoted” {braces} back\\slash"), plain);
    // The default block format ends the centring, which a new block would otherwise inherit.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Привет Καλημέρα 日本語 😀 tab\there"), plain);
    // The line separator starts a new line in the same paragraph, so the sample has four lines in
    // three blocks.
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("after a line break"), plain);
}

TEST(RtfLibreOffice, OurRtfReadsBackInLibreOfficeAndUnrtf)
{
    QTextDocument document;
    fillSample(&document);
    const QByteArray rtf = Rtf::write(document);
    const QString work = TestSession::instance().root() + QStringLiteral("/rtf-roundtrip");
    // LibreOffice keeps the input's file name, so its output needs a directory of its own. In the
    // same directory it would land on our file, and the check below could not tell the two apart.
    // mkpath creates the parent directory as well.
    QDir().mkpath(work + QStringLiteral("/out"));
    {
        // The file is closed at the end of this block, which puts all the bytes on disk before
        // another program opens it.
        QFile file(work + QStringLiteral("/ours.rtf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
    }
    const QStringList expectedLines = normalizedLines(document.toPlainText());

    // unrtf reads it as HTML (its text mode prints only the fallbacks of \uN).
    const ToolResult unrtf =
        runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), work + "/ours.rtf"});
    ASSERT_TRUE(unrtf.finished && unrtf.exitCode == 0) << unrtf.err.constData();
    // Loading the HTML into a document lets Qt resolve the tags and entities, leaving text that
    // can be compared.
    QTextDocument unrtfDocument;
    unrtfDocument.setHtml(QString::fromUtf8(unrtf.out));
    // It turns a tab into non-breaking spaces.
    const QString unrtfText = unrtfDocument.toPlainText().replace(QChar(0x00A0), QLatin1Char(' '));
    // Its HTML sets blocks apart with empty lines; the lines of text must agree.
    const auto withoutEmptyLines = [](QStringList lines) {
        // A null string equals an empty one, so this removes all empty lines. It is applied to
        // both sides, which means this comparison says nothing about empty paragraphs.
        lines.removeAll(QString());
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(withoutEmptyLines(normalizedLines(unrtfText)), withoutEmptyLines(expectedLines));
    const QString unrtfHtml = QString::fromUtf8(unrtf.out);
    // The tags are looked for in the raw HTML, so this checks what unrtf understood, without Qt's
    // HTML reader in between.
    EXPECT_TRUE(unrtfHtml.contains(QStringLiteral("<b>heavy</b>"))) << unrtf.out.constData();
    EXPECT_TRUE(unrtfHtml.contains(QStringLiteral("<i>slanted</i>")));
    EXPECT_TRUE(unrtfHtml.contains(QStringLiteral("<u>lined</u>")));
    EXPECT_TRUE(unrtfHtml.contains(QStringLiteral("<font color=\"#008000\">leafy</font>")));

    // LibreOffice reads it and writes it again; what it wrote must hold our
    // text and formatting.
    const ToolResult office = runTool(
        QStringLiteral("soffice"),
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=file://") + work + QStringLiteral("/profile"),
         QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"),
         work + QStringLiteral("/out"), work + QStringLiteral("/ours.rtf")},
        {}, 240000);
    // The exit code is not compared; whether the conversion worked is judged by the file it should
    // have written.
    ASSERT_TRUE(office.finished) << "soffice did not finish";
    const QByteArray written = readFile(work + QStringLiteral("/out/ours.rtf"));
    // A missing output file also ends here, with the program's own messages to explain it.
    ASSERT_FALSE(written.isEmpty()) << office.out.constData() << office.err.constData();
    QTextDocument back;
    // Our reader now sees RTF that LibreOffice wrote from its own understanding of ours. An error
    // that our writer and reader share, and that a direct round trip would hide, can show up this
    // way.
    ASSERT_TRUE(Rtf::read(written, &back));
    EXPECT_EQ(normalizedLines(back.toPlainText()).join(QLatin1Char('\n')).toStdString(),
              expectedLines.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(formatOf(back, QStringLiteral("heavy")).fontWeight(), QFont::Bold);
    // Checked next to the bold word to show that its weight did not reach the text before it.
    EXPECT_EQ(formatOf(back, QStringLiteral("Plain")).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatOf(back, QStringLiteral("slanted")).fontItalic());
    EXPECT_TRUE(formatOf(back, QStringLiteral("lined")).fontUnderline());
    EXPECT_TRUE(
        sameColor(formatOf(back, QStringLiteral("leafy")).foreground().color(), QColor(0, 128, 0)));
    EXPECT_DOUBLE_EQ(formatOf(back, QStringLiteral("huge")).fontPointSize(), 24.0);
    EXPECT_EQ(back.find(QStringLiteral("Centred")).block().blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

} // namespace
