/*
 * Cuts a text into pieces and joins the kept or changed ones into a new string. The index loops
 * run to i <= n, so that the end of the text closes the last piece as a separator would, and start
 * holds where the current piece began. Sorting orders line indexes instead of moving strings,
 * number removal takes its pieces from sentenceBoundaries(), and hash-tagging feeds the output of
 * one pass into the next.
 */
#include "clipboard/transforms/LineTransforms.h"

#include "clipboard/transforms/UnicodeText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <unicode/coll.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

bool isLineBreakStart(char16_t c)
{
    return isNewlineCharacter(c);
}

bool isSpaceOrTab(QChar c)
{
    // The platform's "whitespaces" set: tab and the space separators (Zs).
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Puts "#" before each non-empty piece that lacks one and writes `separator` after every piece,
// the last one too: "a b" split at spaces becomes "#a #b ". Empty pieces get no mark, so repeated
// separators survive.
QString hashTagPass(const QString& input, bool (*isSeparator)(QChar), QChar separator)
{
    QString output;
    output.reserve(input.size() + input.size() / 4 + 2);
    qsizetype start = 0;
    const qsizetype n = input.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isSeparator(input.at(i)))
            continue;
        const QStringView piece = QStringView(input).sliced(start, i - start);
        if (!piece.isEmpty() && piece.at(0) != u'#')
            output.append(u'#');
        output.append(piece);
        output.append(separator);
        start = i + 1;
    }
    return output;
}

} // namespace

QString sortedLines(const QString& text, SortOrder order, const QString& localeName)
{
    const QStringList lines = text.split(u'\n');
    const QString name = localeName.isEmpty() ? QLocale().name() : localeName;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(name.toUtf8().constData()), status));
    QList<qsizetype> order_(lines.size());
    // The indexes are sorted while lines and keys stay in place, so both can be looked up by a
    // line's original position.
    std::iota(order_.begin(), order_.end(), 0);
    if (U_SUCCESS(status) && collator) {
        // Case ignored (secondary strength), digits by value.
        collator->setStrength(icu::Collator::SECONDARY);
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        // Sort keys make a long text cheap to sort: one key per line.
        std::vector<std::string> keys(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            // This constructor aliases the line's buffer without copying it, so the line must
            // outlive `source`; false says that no terminating zero is promised.
            const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(line.utf16()),
                                            line.size());
            // The call without a buffer only asks for the key's length; the second one fills the
            // key.
            int32_t length = collator->getSortKey(source, nullptr, 0);
            std::string key(std::max(length, 0), '\0');
            collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), length);
            keys[i] = std::move(key);
        }
        // std::string compares its chars as unsigned bytes, the order sort keys are made for.
        // Descending turns the comparison round rather than reversing the result, so equal lines
        // keep their original order both ways.
        if (order == SortOrder::Ascending)
            std::stable_sort(order_.begin(), order_.end(),
                             [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
        else
            std::stable_sort(order_.begin(), order_.end(),
                             [&](qsizetype a, qsizetype b) { return keys[a] > keys[b]; });
    } else {
        // Without a collator the lines compare with case ignored but digits character by
        // character, so "file10" comes before "file2" here.
        auto less = [&](qsizetype a, qsizetype b) {
            return lines[a].compare(lines[b], Qt::CaseInsensitive) < 0;
        };
        if (order == SortOrder::Ascending)
            std::stable_sort(order_.begin(), order_.end(), less);
        else
            std::stable_sort(order_.begin(), order_.end(),
                             [&](qsizetype a, qsizetype b) { return less(b, a); });
    }
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < order_.size(); ++i) {
        if (i > 0)
            result.append(u'\n');
        result.append(lines[order_[i]]);
    }
    return result;
}

QString withoutDuplicateLines(const QString& text)
{
    // Every line-break character is a control character and so a grapheme
    // cluster of its own, except CR LF, which is one cluster.
    QStringList distinct;
    QSet<QString> seen;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreakStart(text.at(i).unicode()))
            continue;
        // Empty lines are dropped, not kept once: "a\n\nb\na" gives "a\nb".
        if (i > start) {
            QString line = text.sliced(start, i - start);
            if (!seen.contains(line)) {
                seen.insert(line);
                distinct.append(std::move(line));
            }
        }
        if (i + 1 < n && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return distinct.join(u'\n');
}

QString withoutEmptyLines(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isNewlineCharacter(text.at(i).unicode()))
            continue;
        // The empty piece between a CR and its LF is dropped just as an empty line is, so CR LF
        // leaves a single line feed.
        if (i > start) {
            if (!result.isEmpty())
                result.append(u'\n');
            result.append(QStringView(text).sliced(start, i - start));
        }
        start = i + 1;
    }
    return result;
}

QString withoutLineNumbers(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+\\.?\\)?\\s*"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    const QList<qsizetype> sentences = sentenceBoundaries(text);
    QString result;
    result.reserve(text.size());
    for (qsizetype s = 0; s + 1 < sentences.size(); ++s) {
        qsizetype begin = sentences[s];
        qsizetype end = sentences[s + 1];
        // Line feeds are not trimmed, so a sentence that ends a line keeps its break.
        while (begin < end && isSpaceOrTab(text.at(begin)))
            ++begin;
        while (end > begin && isSpaceOrTab(text.at(end - 1)))
            --end;
        const QStringView sentence = QStringView(text).sliced(begin, end - begin);
        // The view begins at the trimmed sentence, so ^ matches there: "12) Milk" loses its first
        // 4 characters.
        const QRegularExpressionMatch match = leadingNumber.match(sentence);
        result.append(match.hasMatch() ? sentence.sliced(match.capturedLength()) : sentence);
    }
    return result;
}

QString hashTaggedWords(const QString& text)
{
    // "a\tb c" becomes "#a\tb c\n", then "#a\t#b c\n\t", then "#a\t#b #c\n\t ". A word tagged by
    // one pass starts with "#", so the next pass doesn't mark it again.
    const QString lines = hashTagPass(
        text, [](QChar c) { return isNewlineCharacter(c.unicode()); }, u'\n');
    const QString tabs = hashTagPass(
        lines, [](QChar c) { return c == u'\t'; }, u'\t');
    return hashTagPass(
        tabs, [](QChar c) { return c == u' '; }, u' ');
}
