#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfFormat.h"
#include "tests/platform/rtf/ComparableText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

QByteArray nested(int depth, const QByteArray& inner)
{
    return QByteArray("{\\rtf1 ") + QByteArray(depth - 1, '{') + inner + QByteArray(depth, '}');
}

TEST(RtfHostileInput, NestingIsBounded)
{
    EXPECT_EQ(Rtf::plainText(nested(RtfLimits::maxGroupDepth, "deep")), QStringLiteral("deep"));
    EXPECT_FALSE(Rtf::plainText(nested(RtfLimits::maxGroupDepth + 1, "deep")).has_value());
    // A megabyte of opening braces ends at the limit, not at the end of the stack.
    EXPECT_FALSE(Rtf::plainText("{\\rtf1" + QByteArray(1 << 20, '{')).has_value());
    // Closed groups do not add up.
    QByteArray wide = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        wide += "{x}";
    wide += '}';
    EXPECT_EQ(Rtf::plainText(wide)->size(), 100000);
}

TEST(RtfHostileInput, InputSizeIsBounded)
{
    QByteArray big = "{\\rtf1 ";
    big.append(QByteArray(qsizetype(RtfLimits::maxInputBytes), 'a'));
    big.append('}');
    EXPECT_FALSE(Rtf::plainText(big).has_value());
}

TEST(RtfHostileInput, BinaryLengthsAreBounded)
{
    // A length beyond the data ends the document where the data ends.
    EXPECT_EQ(Rtf::plainText("{\\rtf1 before{\\pict\\bin99999999999999999999 xyz}after}"),
              QStringLiteral("before"));
    EXPECT_EQ(Rtf::plainText("{\\rtf1 a{\\pict\\bin2147483648 x}b}"), QStringLiteral("a"));
    // A negative length skips nothing; the bytes after it are binary that
    // the \pict group drops.
    EXPECT_EQ(Rtf::plainText("{\\rtf1 a{\\pict\\bin-5 xy}b}"), QStringLiteral("ab"));
    // Binary data may hold braces and backslashes.
    EXPECT_EQ(Rtf::plainText("{\\rtf1 a{\\pict\\bin6 }}{\\{\\}b}"), QStringLiteral("ab"));
    // A fallback that is binary data is skipped whole.
    EXPECT_EQ(Rtf::plainText("{\\rtf1 \\u8364\\bin3 {{{x}"), QStringLiteral("€x"));
}

TEST(RtfHostileInput, OddNumbersAndWords)
{
    const QByteArray cases[] = {
        "{\\rtf1 \\u99999999999999999999999999 x}",
        "{\\rtf1 \\u-99999999999999999 x}",
        "{\\rtf1\\uc2147483647 \\u8364 abcdefghijklmnopqrstuvwxyz}",
        "{\\rtf1\\uc-5 \\u8364 x}",
        "{\\rtf1\\fs-4 \\fs99999999999 \\cf-1 \\cf2147483647 \\f-3 \\f99999999999 x}",
        "{\\rtf1\\ansicpg-1 \\ansicpg999999 \\'e9}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset99999 \\cpg-7 A;}}\\f0 \\'e9}",
        "{\\rtf1 \\" + QByteArray(100000, 'a') + " x}",
        "{\\rtf1 \\a" + QByteArray(100000, '9') + " x}",
        "{\\rtf1 \\'",
        "{\\rtf1 \\'4",
        "{\\rtf1 \\'zz x}",
        "{\\rtf1 \\u",
        "{\\rtf1 \\",
        "{\\rtf1 \\*",
        "{\\rtf1 }}}}}}",
        "{\\rtf1 {\\*}",
    };
    for (const QByteArray& rtf : cases) {
        SCOPED_TRACE(rtf.left(60).constData());
        const std::optional<QString> text = Rtf::plainText(rtf);
        ASSERT_TRUE(text.has_value());
        EXPECT_LE(text->size(), rtf.size());
        QTextDocument document;
        EXPECT_TRUE(Rtf::read(rtf, &document));
    }
}

TEST(RtfHostileInput, TablesAreBounded)
{
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 20000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + "\\fcharset204 F" + QByteArray::number(i) + ";}";
    fonts += "}{\\colortbl;";
    for (int i = 0; i < 20000; ++i)
        fonts += "\\red1\\green2\\blue3;";
    fonts += "}\\f19999\\cf19999 x}";
    QTextDocument document;
    ASSERT_TRUE(Rtf::read(fonts, &document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("x"));
}

TEST(RtfHostileInput, ManyFontsReadIntoADocumentAsFastAsFew)
{
    // The same number of font changes over the table's 4096 fonts and over
    // two: reading into a document must not slow down with the number of
    // distinct fonts (formats that differ only in their font once shared
    // one bucket of the document's format table, so every change searched
    // all the formats before it).
    const auto document = [](int fonts) {
        QByteArray rtf = "{\\rtf1{\\fonttbl";
        for (int i = 0; i < fonts; ++i)
            rtf += QByteArray("{\\f") + QByteArray::number(i) + "\\fcharset0 F" +
                   QByteArray::number(i) + ";}";
        rtf += '}';
        for (int i = 0; i < 40000; ++i)
            rtf += QByteArray("\\f") + QByteArray::number(i % fonts) + " x";
        rtf += '}';
        return rtf;
    };
    const auto fastestRead = [](const QByteArray& rtf) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            QTextDocument target;
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(Rtf::read(rtf, &target));
            best = std::min(best, clock.elapsed());
            EXPECT_EQ(target.toPlainText().size(), 40000);
        }
        return std::max<qint64>(best, 1);
    };
    const qint64 few = fastestRead(document(2));
    const qint64 many = fastestRead(document(RtfLimits::maxFonts));
    EXPECT_LT(many, 8 * few + 50) << "2 fonts: " << few << " ms, 4096 fonts: " << many << " ms";
}

TEST(RtfHostileInput, MangledDocumentsNeverCrash)
{
    QList<QByteArray> seeds;
    const QDir data(QStringLiteral(TESSARINE_RTF_TEST_DATA));
    for (const QString& dir : {QStringLiteral("sources"), QStringLiteral("libreoffice")})
        for (const QFileInfo& info :
             QDir(data.filePath(dir)).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                seeds.append(file.readAll());
        }
    ASSERT_FALSE(seeds.isEmpty());
    static const char tokens[][8] = {"{",   "}",     "\\",  "\\'",   "\\u", "\\bin",
                                     "\\*", "\\uc9", "\\f", "\\'ff", ";",   "\\par"};
    QRandomGenerator random(20240305);
    for (int round = 0; round < 3000; ++round) {
        QByteArray rtf = seeds.at(random.bounded(int(seeds.size())));
        const int edits = 1 + random.bounded(8);
        for (int e = 0; e < edits && !rtf.isEmpty(); ++e) {
            const qsizetype at = random.bounded(int(rtf.size()));
            switch (random.bounded(4)) {
            case 0:
                rtf[at] = char(random.bounded(256));
                break;
            case 1:
                rtf.remove(at, random.bounded(64));
                break;
            case 2:
                rtf.insert(at, tokens[random.bounded(int(std::size(tokens)))]);
                break;
            default:
                rtf.truncate(at);
                break;
            }
        }
        const std::optional<QString> text = Rtf::plainText(rtf);
        QTextDocument document;
        ASSERT_EQ(Rtf::read(rtf, &document), text.has_value());
        if (!text)
            continue;
        EXPECT_LE(text->size(), rtf.size());
        // What we write of the document reads as the same characters.
        const std::optional<QString> again = Rtf::plainText(Rtf::write(document));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(comparable(*again), comparable(*text));
    }
}

} // namespace
