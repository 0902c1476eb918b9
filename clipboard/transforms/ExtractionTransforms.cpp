/*
 * Two scans over a text that each return a finished string. One collects the matches of an address
 * pattern, lower-cases them and sorts them. The other cuts the text into words wherever
 * separatesWords() answers true, tallies them in hashes keyed by their composed spelling, and
 * writes the sorted tallies followed by the totals.
 */
#include "clipboard/transforms/ExtractionTransforms.h"

#include "clipboard/transforms/UnicodeText.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// White space and newlines, punctuation, decimal digits and symbols separate
// words; the hyphen-minus, the apostrophe and the single quotation marks
// U+2018 and U+2019 do not.
bool separatesWords(char32_t c)
{
    if (c == u'-' || c == u'\'' || c == 0x2018 || c == 0x2019)
        return false;
    // Tab to carriage return and U+0085 are control characters by category, which the switch below
    // would count as part of a word.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    // A digit ends a word, so "abc1def" gives "abc" and "def".
    case QChar::Number_DecimalDigit:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

QString extractedEmailAddresses(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,6}"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = address.globalMatch(text); it.hasNext();)
        found.append(fullLowerCase(it.next().captured()));
    // The addresses are lower-cased already, so their case in the text has no effect on the order.
    std::stable_sort(found.begin(), found.end(), plainStringLess);
    QString result;
    for (const QString& one : found)
        result += one + QStringLiteral(" \n");
    return result;
}

QString wordFrequencyReport(const QString& text)
{
    // A mark counts only with a space after it: "One. Two." gives 1.
    const qsizetype sentences = text.count(QStringLiteral(". ")) +
                                text.count(QStringLiteral("! ")) + text.count(QStringLiteral("? "));

    // Words are counted as the platform's strings compare: canonically
    // equivalent spellings are one word, shown as first written.
    QHash<QString, qsizetype> counts;
    QHash<QString, QString> spelling;
    qsizetype total = 0;
    const qsizetype n = text.size();
    qsizetype start = 0;
    // The loop takes one step past the text: at i == n nothing is read and the step acts as a
    // separator, so a word that ends the text is still counted.
    for (qsizetype i = 0; i <= n;) {
        char32_t c = 0;
        qsizetype width = 1;
        if (i < n) {
            c = text.at(i).unicode();
            // A surrogate pair is judged as one character and stepped over whole; a lone surrogate
            // is judged by itself.
            if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                width = 2;
            }
            if (!separatesWords(c)) {
                i += width;
                continue;
            }
        }
        // Between two separators in a row i equals start, and no word is counted.
        if (i > start) {
            const QString word = text.sliced(start, i - start);
            const QString key = canonicalComposition(word);
            auto found = counts.find(key);
            if (found == counts.end()) {
                counts.insert(key, 1);
                spelling.insert(key, word);
            } else {
                ++*found;
            }
            ++total;
        }
        i += width;
        start = i;
    }

    QStringList keys = counts.keys();
    // A hash gives its keys in no fixed order; sorting them makes the report the same each time.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return compareByScalars(a, b) < 0; });
    QString report;
    for (const QString& key : keys)
        report += spelling.value(key) + u'\t' + QString::number(counts.value(key)) + u'\n';
    const auto line = [&](const char* label, qsizetype value) {
        report += QCoreApplication::translate("Clipboard", label) + u'\t' + QString::number(value) +
                  u'\n';
    };
    line("unique words", keys.size());
    line("total words", total);
    line("total sentences", sentences);
    // Counted over the whole text, separators included, not over the words found.
    line("total letters", graphemeCount(text));
    return report;
}
