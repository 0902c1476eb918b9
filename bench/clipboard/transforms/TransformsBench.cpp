/*
 * Times the text transforms, each over the same generated text of about 1 MB, so their figures can
 * be compared with one another. The text is built on first use and then shared; runTransform
 * fetches it before its timed loop and reports throughput from its UTF-8 size. A macro turns an
 * expression over that text into a registered benchmark. Two benchmarks at the end stand apart
 * with inputs of their own: a number text made of long digit runs, and a QR code of the longest
 * text.
 */
#include "clipboard/text/StartLineEndLine.h"
#include "clipboard/text/TextCleanupUtility.h"
#include "clipboard/transforms/CaseTransforms.h"
#include "clipboard/transforms/CharacterTransforms.h"
#include "clipboard/transforms/ExtractionTransforms.h"
#include "clipboard/transforms/LineTransforms.h"
#include "clipboard/transforms/QrCode.h"
#include "foundation/utilities/LinkDetector.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// About 1 MB of UTF-8: prose in lines of varied length with numbers, e-mail
// addresses, links, accented letters, emoji, quoted mail lines and a little
// markup, the mix a clip of a long document or mail brings.
const QString& megabyteText()
{
    // Built once, on the first call, and returned by reference afterwards, so the benchmarks share
    // one string and must not change it.
    static const QString text = [] {
        const QStringList words = {QStringLiteral("the"),
                                   QStringLiteral("Quick"),
                                   QStringLiteral("brown"),
                                   QStringLiteral("fox"),
                                   QStringLiteral("jumps"),
                                   QStringLiteral("over"),
                                   QStringLiteral("lazy"),
                                   QStringLiteral("dog."),
                                   QStringLiteral("Straße"),
                                   QStringLiteral("café"),
                                   QStringLiteral("naïve"),
                                   QStringLiteral("😀"),
                                   QStringLiteral("🇩🇪"),
                                   QStringLiteral("item10"),
                                   QStringLiteral("42"),
                                   QStringLiteral("2024"),
                                   QStringLiteral("mail@example.org"),
                                   QStringLiteral("https://example.com/a?b=c"),
                                   QStringLiteral("don't"),
                                   QStringLiteral("re-use"),
                                   QStringLiteral("\"quoted\""),
                                   QStringLiteral("&amp;"),
                                   QStringLiteral("<b>bold</b>"),
                                   QStringLiteral("end!"),
                                   QStringLiteral("why?"),
                                   QStringLiteral("iPhone"),
                                   QStringLiteral("e\u0301t\u00e9"),
                                   QStringLiteral("\t")};
        // The fixed seed makes the same text in each run, which keeps timings comparable between
        // runs.
        QRandomGenerator random(7);
        QString out;
        QByteArray utf8Size;
        qsizetype bytes = 0;
        int line = 1;
        // The size is checked only between rows, so the text ends with a whole row and may pass
        // 1,000,000 bytes by part of that row.
        while (bytes < 1000000) {
            QString row;
            if (line % 7 == 0)
                row += QStringLiteral("> ");
            if (line % 5 == 0)
                row += QString::number(line) + QStringLiteral(". ");
            // bounded(14) gives 0 to 13, so a row has 3 to 16 words.
            const int count = 3 + random.bounded(14);
            for (int i = 0; i < count; ++i) {
                if (i)
                    row += u' ';
                row += words[random.bounded(words.size())];
            }
            row += line % 11 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n");
            if (line % 13 == 0)
                row += u'\n';
            // Counted in UTF-8, because QString::size() counts UTF-16 units: the emoji 😀 is 2
            // units but 4 bytes.
            bytes += row.toUtf8().size();
            out += row;
            ++line;
        }
        return out;
    }();
    return text;
}

void runTransform(benchmark::State& state, const std::function<QString(const QString&)>& transform)
{
    // Fetched before the loop, so that building the text on the first call isn't timed.
    const QString& text = megabyteText();
    // DoNotOptimize keeps the compiler from dropping a result that nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(transform(text));
    // Set after the loop, when the iteration count is final; the UTF-8 conversion here is outside
    // the timing as well.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}

// The expression is pasted into a lambda whose parameter is named text, so it must use that name
// and give something that converts to QString. Commas are fine inside parentheses, but one outside
// them, even within braces, would split the macro's argument. The closing semicolon comes from the
// place of use.
#define TRANSFORM_BENCHMARK(name, expression)                                                      \
    void BM_##name(benchmark::State& state)                                                        \
    {                                                                                              \
        runTransform(state, [](const QString& text) { return expression; });                       \
    }                                                                                              \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

TRANSFORM_BENCHMARK(UpperCase, upperCasedText(text));
TRANSFORM_BENCHMARK(LowerCase, lowerCasedText(text));
TRANSFORM_BENCHMARK(WordCase, wordCasedText(text));
TRANSFORM_BENCHMARK(SentenceCase, sentenceCasedText(text));
TRANSFORM_BENCHMARK(TitleCase, titleCasedText(text));
TRANSFORM_BENCHMARK(NutCase, nutCasedText(text));
TRANSFORM_BENCHMARK(EmailAddresses, extractedEmailAddresses(text));
// Detection gives a list of links, so a lambda called on the spot joins them into one string, one
// link to a line. The joining and the encoding of each link are part of the measured time.
TRANSFORM_BENCHMARK(ExtractURLs, [&text] {
    QString result;
    for (const QUrl& url : detectedURLs(text))
        result += url.toString(QUrl::FullyEncoded) + QStringLiteral(" \n");
    return result;
}());
TRANSFORM_BENCHMARK(WordFrequency, wordFrequencyReport(text));
TRANSFORM_BENCHMARK(SortLinesAscending, sortedLines(text, SortOrder::Ascending));
TRANSFORM_BENCHMARK(SortLinesDescending, sortedLines(text, SortOrder::Descending));
TRANSFORM_BENCHMARK(RemoveDuplicateLines, withoutDuplicateLines(text));
// The empty lines it looks for come from the extra newline after each 13th row.
TRANSFORM_BENCHMARK(RemoveEmptyLines, withoutEmptyLines(text));
// Each fifth row carries a number such as "10. " for this one.
TRANSFORM_BENCHMARK(RemoveLineNumbers, withoutLineNumbers(text));
TRANSFORM_BENCHMARK(HashTagWords, hashTaggedWords(text));
// Each seventh row starts with the "> " this one looks for.
TRANSFORM_BENCHMARK(RemoveQuotePrefixes, withoutQuotePrefixes(text));
TRANSFORM_BENCHMARK(RemoveWhiteSpaces, joinedWithout(text, QString()));
TRANSFORM_BENCHMARK(RemoveMultipleSpaces, joinedWithout(text, QStringLiteral(" ")));
TRANSFORM_BENCHMARK(RemoveNumericCharacters, withoutNumericCharacters(text));
TRANSFORM_BENCHMARK(RemoveNonNumericCharacters, onlyNumericCharacters(text));
TRANSFORM_BENCHMARK(Emojify, emojifiedText(text));
TRANSFORM_BENCHMARK(NumbersToWords, numbersToWords(text, QStringLiteral("en_US")));
TRANSFORM_BENCHMARK(UpsideDown, upsideDownText(text));
TRANSFORM_BENCHMARK(Reverse, reversedText(text));
TRANSFORM_BENCHMARK(CleanAndUnwrap, TextCleanupUtility::cleanAndUnwrapText(text));
TRANSFORM_BENCHMARK(StartLineEndLineAdd,
                    startLineEndLineResult(text, QStringLiteral("- "), QStringLiteral(";"),
                                           LineEditMode::Add));
// Add can use made-up markers, but Delete needs ones the text has: "> " starts each seventh row,
// and "?" ends the rows whose last word is "why?".
TRANSFORM_BENCHMARK(StartLineEndLineDelete,
                    startLineEndLineResult(text, QStringLiteral("> "), QStringLiteral("?"),
                                           LineEditMode::Delete));

// Runs too long to spell out, each followed by a small number that is then
// searched for in the working text from its start.
void BM_NumbersToWordsSkippedRuns(benchmark::State& state)
{
    // One piece is 23 characters, a run of 20 nines, then 1, with a space after each; 43,479
    // pieces bring the text to 1,000,017 characters. The run is larger than an unsigned 64-bit
    // integer can hold.
    QString text;
    while (text.size() < 1000000)
        text += QStringLiteral("99999999999999999999 1 ");
    for (auto _ : state)
        benchmark::DoNotOptimize(numbersToWords(text, QStringLiteral("en_US")));
}
BENCHMARK(BM_NumbersToWordsSkippedRuns)->Unit(benchmark::kMillisecond);

// A QR code holds at most 1273 bytes at level H: the longest text that fits.
void BM_QrCodeLongest(benchmark::State& state)
{
    // The letter x takes one byte in UTF-8, so 1273 characters are 1273 bytes. Being lowercase, it
    // is outside the QR alphanumeric set and can't use that denser mode.
    const QString text(1273, u'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(qrCodeImage(text));
}
BENCHMARK(BM_QrCodeLongest)->Unit(benchmark::kMillisecond);

} // namespace
