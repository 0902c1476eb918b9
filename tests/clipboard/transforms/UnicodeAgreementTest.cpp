// The transforms against independent Unicode implementations: the Unicode
// Character Database's own break tests, Python's str methods, the regex
// module's grapheme clusters, num2words' English spell-out and natsort's
// natural order.
#include "clipboard/transforms/CaseTransforms.h"
#include "clipboard/transforms/CharacterTransforms.h"
#include "clipboard/transforms/LineTransforms.h"
#include "clipboard/transforms/UnicodeText.h"

#include "Tools.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The scripts run under this interpreter, which needs the regex, num2words and natsort modules
// installed for it.
const QString python = QStringLiteral("/usr/bin/python3");
const QString auxiliary = QStringLiteral("/usr/share/unicode/auxiliary/");

// One line of a break test. The boundaries are offsets into text in UTF-16 units, as QString
// counts, and include both ends; line is kept for failure messages.
struct BreakCase {
    QString text;
    QList<qsizetype> boundaries;
    QString line;
};

// Lines of the form "÷ 0020 × 0308 ÷	# comment".
QList<BreakCase> readBreakTest(const QString& path)
{
    QList<BreakCase> cases;
    QFile file(path);
    // A file that can't be opened gives an empty list, which the callers' size checks turn into a
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        // Everything from "#" on is a remark, so lines holding nothing else come out empty and are
        // skipped.
        const QString body = line.section(u'#', 0, 0).trimmed();
        if (body.isEmpty())
            continue;
        BreakCase one;
        one.line = body;
        // A "÷" records the length of the text built so far, while "×" adds nothing. "÷ 0020 ×
        // 0308 ÷" gives two characters and the boundaries 0 and 2. A code point above U+FFFF takes
        // two units, so "÷ 1F1E6 × 1F1E8 ÷" gives 0 and 4.
        for (const QString& token : body.split(u' ', Qt::SkipEmptyParts)) {
            if (token == QStringLiteral("÷"))
                one.boundaries.append(one.text.size());
            else if (token != QStringLiteral("×"))
                one.text.append(
                    QString::fromUcs4(std::u32string(1, token.toUInt(nullptr, 16)).data(), 1));
        }
        cases.append(one);
    }
    return cases;
}

TEST(UnicodeAgreement, GraphemeClustersFollowTheBreakTest)
{
    const QList<BreakCase> cases =
        readBreakTest(auxiliary + QStringLiteral("GraphemeBreakTest.txt"));
    // Without a minimum count, a missing file would leave the loop with nothing to compare and the
    // test would pass.
    ASSERT_GT(cases.size(), 500) << "unicode-data is not installed";
    for (const BreakCase& one : cases) {
        EXPECT_EQ(graphemeBoundaries(one.text), one.boundaries) << one.line.toStdString();
        // Reversal keeps every cluster whole.
        QString expected;
        // Takes the slices between neighbouring boundaries from last to first: with 0, 2, 3 it
        // appends units 2 to 3, then 0 to 2. Each slice keeps its inner order.
        for (qsizetype k = one.boundaries.size() - 1; k > 0; --k)
            expected +=
                one.text.sliced(one.boundaries[k - 1], one.boundaries[k] - one.boundaries[k - 1]);
        EXPECT_EQ(reversedText(one.text), expected) << one.line.toStdString();
    }
}

TEST(UnicodeAgreement, SentencesFollowTheBreakTest)
{
    const QList<BreakCase> cases =
        readBreakTest(auxiliary + QStringLiteral("SentenceBreakTest.txt"));
    ASSERT_GT(cases.size(), 100) << "unicode-data is not installed";
    for (const BreakCase& one : cases)
        EXPECT_EQ(sentenceBoundaries(one.text), one.boundaries) << one.line.toStdString();
}

// Passes the input as JSON on the script's standard input and parses its standard output. A
// failing script is reported by EXPECT, since ASSERT can't be used in a function that returns a
// value. Execution then goes on, and output that isn't a JSON object yields an empty one, so
// callers must check what they get before indexing it.
QJsonObject runPython(const QString& script, const QJsonObject& input)
{
    const ToolResult result = runTool(python, {QStringLiteral("-c"), script},
                                      QJsonDocument(input).toJson(QJsonDocument::Compact), 60000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).object();
}

TEST(UnicodeAgreement, CaseMappingOfEveryCasedCharacterAgreesWithPython)
{
    // Every assigned character whose case changes, and a few words (final
    // sigma takes its form from the context).
    const QString script = QStringLiteral(R"(
import json, sys, unicodedata
rows = []
for cp in range(0x110000):
    c = chr(cp)
    if unicodedata.category(c) in ('Cn', 'Cs', 'Co'):
        continue
    if c.upper() != c or c.lower() != c:
        rows.append([c, c.upper(), c.lower()])
for w in json.load(sys.stdin)['words']:
    rows.append([w, w.upper(), w.lower()])
json.dump({'rows': rows}, sys.stdout)
)");
    // These words add what single characters can't show: a capital sigma at the end of a word
    // lower-cases to "ς" instead of "σ". They also mix in letters whose mapping changes the
    // length, such as "ß" to "SS", and the title-case digraph "ǅ".
    const QJsonArray words = {QStringLiteral("ΟΔΟΣ ΟΔΟΣ."), QString::fromUtf8("straße"),
                              QString::fromUtf8("ǅemal ǈiljana"), QString::fromUtf8("İstanbul")};
    const QJsonArray rows = runPython(script, {{QStringLiteral("words"), words}})
                                .value(QStringLiteral("rows"))
                                .toArray();
    // Guards the loop below: an empty answer from Python would otherwise count as full agreement.
    ASSERT_GT(rows.size(), 2000);
    int mismatches = 0;
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        const QString text = row[0].toString();
        // Whole strings are compared, not single characters, because one letter may map to
        // several.
        if (upperCasedText(text) != row[1].toString() ||
            lowerCasedText(text) != row[2].toString()) {
            ++mismatches;
            // Names the first code point only; for one of the extra words that is just its first
            // letter, so the text is printed too.
            ADD_FAILURE() << "U+" << QString::number(text.toUcs4().value(0), 16).toStdString()
                          << " " << text.toStdString();
        }
        // One systematic difference could fail for thousands of characters, so the loop stops at
        // the twenty-first mismatch.
        if (mismatches > 20)
            break;
    }
}

TEST(UnicodeAgreement, WordCaseAgreesWithPythonCapitalize)
{
    // Only space, tab and newline separate words here. An apostrophe or hyphen therefore doesn't
    // start a new one: "o'neil" becomes "O'neil" and "mcDONALD" becomes "Mcdonald". capitalize
    // gives the first character its title-case form, so "ǆungla" starts with "ǅ" and not with the
    // full capital "Ǆ".
    const QString script = QStringLiteral(R"(
import json, re, sys
texts = json.load(sys.stdin)['texts']
json.dump({'out': [re.sub(r'[^ \t\n]+', lambda m: m.group(0).capitalize(), t) for t in texts]}, sys.stdout)
)");
    const QJsonArray texts = {QStringLiteral("hello wORLD"), QString::fromUtf8("ßtraße ǆungla ﬁsh"),
                              QString::fromUtf8("élan VITAL\tΣΟΦΟΣ άνθρωπος"),
                              QString::fromUtf8("o'neil mcDONALD 3rd-place"),
                              QString::fromUtf8("ǉubljana ŉgo")};
    const QJsonArray out = runPython(script, {{QStringLiteral("texts"), texts}})
                               .value(QStringLiteral("out"))
                               .toArray();
    // The results are matched by index, so the counts must agree first.
    ASSERT_EQ(out.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(wordCasedText(texts[i].toString()), out[i].toString())
            << texts[i].toString().toStdString();
}

TEST(UnicodeAgreement, ReversalAgreesWithRegexGraphemes)
{
    // The regex module is needed because Python's built-in re has no \X, the pattern for one
    // grapheme cluster.
    const QString script = QStringLiteral(R"(
import json, regex, sys
texts = json.load(sys.stdin)['texts']
json.dump({'out': [''.join(reversed(regex.findall(r'\X', t))) for t in texts]}, sys.stdout)
)");
    // Each text has clusters that a reversal by code unit or code point would break: adjacent
    // flags that must pair up two by two, joined emoji, stacked marks, conjoining Hangul and
    // keycaps. In "\r\n\n\r" only the first two characters form a cluster, so its reversal is
    // "\r\n\r\n".
    const QJsonArray texts = {
        QString::fromUtf8("ab🇩🇪c🇫🇷🇮🇹"),
        QString::fromUtf8("👩‍👩‍👧‍👦 and 👍🏽 and 🏳️‍🌈"),
        QString::fromUtf8("e\xCC\x81\xCC\xA7 ñ\r\n\n\r"),
        QString::fromUtf8("한국어 \xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"),
        QString::fromUtf8("1\xEF\xB8\x8F\xE2\x83\xA3 #️⃣ ©️"),
        QString::fromUtf8("\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9"),
    };
    const QJsonArray out = runPython(script, {{QStringLiteral("texts"), texts}})
                               .value(QStringLiteral("out"))
                               .toArray();
    ASSERT_EQ(out.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reversedText(texts[i].toString()), out[i].toString())
            << texts[i].toString().toStdString();
}

TEST(UnicodeAgreement, SpellOutAgreesWithNum2words)
{
    // num2words writes British "and" and commas between groups; the words
    // are otherwise the same.
    const QString script = QStringLiteral(R"(
import json, sys
from num2words import num2words
numbers = json.load(sys.stdin)['numbers']
out = [num2words(int(n), lang='en').replace(' and ', ' ').replace(',', '') for n in numbers]
json.dump({'out': out}, sys.stdout)
)");
    // 101 and 1001 bring in the "and" that the script strips, and 1234567 the commas. Hyphens are
    // left alone, so "twenty-one" must match exactly. The last value is 2 to the power 40, beyond
    // 32 bits.
    const QStringList numbers = {
        QStringLiteral("0"),       QStringLiteral("7"),          QStringLiteral("13"),
        QStringLiteral("21"),      QStringLiteral("99"),         QStringLiteral("100"),
        QStringLiteral("101"),     QStringLiteral("123"),        QStringLiteral("1000"),
        QStringLiteral("1001"),    QStringLiteral("12345"),      QStringLiteral("1000000"),
        QStringLiteral("1234567"), QStringLiteral("1000000007"), QStringLiteral("1099511627776")};
    const QJsonArray out =
        runPython(script, {{QStringLiteral("numbers"), QJsonArray::fromStringList(numbers)}})
            .value(QStringLiteral("out"))
            .toArray();
    ASSERT_EQ(out.size(), numbers.size());
    // The transform puts a space on both sides of the words, so "7" must become " seven ".
    for (qsizetype i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbersToWords(numbers[i], QStringLiteral("en_US")),
                  u' ' + out[i].toString() + u' ')
            << numbers[i].toStdString();
}

TEST(UnicodeAgreement, NumericSortAgreesWithNatsort)
{
    // Lines of letters in either case and numbers: ordered case-blind, with
    // runs of digits by their value, equal lines keeping their order.
    // natsort compares code points, so the table keeps to ASCII letters and
    // numbers without leading zeros, where that is also the collation's
    // order.
    const QString script = QStringLiteral(R"(
import json, sys
from natsort import natsorted, ns
lines = json.load(sys.stdin)['lines']
json.dump({'up': natsorted(lines, alg=ns.IGNORECASE),
           'down': natsorted(lines, alg=ns.IGNORECASE, reverse=True)}, sys.stdout)
)");
    // A fixed seed gives the same lines on every run of a build, so a failure can be repeated. The
    // unsigned state wraps modulo 2 to the power 32, and the shift drops the lowest bits, which
    // repeat after short periods in such a generator.
    quint32 state = 12345;
    const auto next = [&state](quint32 bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    QStringList lines;
    for (int i = 0; i < 400; ++i) {
        QString line;
        const quint32 segments = 1 + next(4);
        bool digits = next(3) == 0;
        // Digit and letter runs alternate, so two digit runs never merge and none exceeds twelve
        // digits. Such values don't fit in 32 bits, so the sort has to compare them without
        // cutting them short.
        for (quint32 s = 0; s < segments; ++s, digits = !digits) {
            if (digits) {
                // From one digit up to twelve, never a leading zero.
                const quint32 length = 1 + next(12);
                line += QChar(u'1' + next(9));
                for (quint32 d = 1; d < length; ++d)
                    line += QChar(u'0' + next(10));
            } else {
                // Short runs of only four letters in random case produce many lines that are equal
                // or differ only in case, which puts the stable order to work.
                const quint32 length = 1 + next(3);
                for (quint32 c = 0; c < length; ++c)
                    line += QChar((next(2) ? u'a' : u'A') + next(4));
            }
        }
        lines.append(line);
    }
    const QJsonObject out =
        runPython(script, {{QStringLiteral("lines"), QJsonArray::fromStringList(lines)}});
    // Rebuilds the text form that sortedLines returns. No generated line contains a newline, so
    // joining and splitting lose nothing.
    const auto joined = [](const QJsonArray& array) {
        QStringList list;
        for (const QJsonValue& value : array)
            list.append(value.toString());
        return list.join(u'\n');
    };
    const QString text = lines.join(u'\n');
    EXPECT_EQ(sortedLines(text, SortOrder::Ascending, QStringLiteral("en_US")),
              joined(out.value(QStringLiteral("up")).toArray()));
    // Python's reverse sort is stable as well: equal lines keep their input order, so this
    // expectation isn't simply the ascending list turned round.
    EXPECT_EQ(sortedLines(text, SortOrder::Descending, QStringLiteral("en_US")),
              joined(out.value(QStringLiteral("down")).toArray()));
}

} // namespace
