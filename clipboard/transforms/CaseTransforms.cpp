/*
 * Changes the letter case of a text; each function takes a string and returns a new one. The plain
 * upper and lower cases are one call each, while the others cut the text into pieces and append
 * every piece, converted or as it was, to a result. Except for the word case, characters are
 * grapheme clusters, so an accent stays with its letter. Boundary lists are read in pairs, entry k
 * to entry k + 1, so a list with fewer than two entries gives an empty result.
 */
#include "clipboard/transforms/CaseTransforms.h"

#include "clipboard/transforms/UnicodeText.h"

#include <QRandomGenerator>

namespace {

// Upper-cases one character; a single ASCII unit skips the ICU call.
void appendUpper(QString& out, QStringView cluster)
{
    if (cluster.size() == 1 && cluster.at(0).unicode() < 0x80)
        out.append(cluster.at(0).toUpper());
    else
        out.append(fullUpperCase(cluster.toString()));
}

void appendLower(QString& out, QStringView cluster)
{
    if (cluster.size() == 1 && cluster.at(0).unicode() < 0x80)
        out.append(cluster.at(0).toLower());
    else
        out.append(fullLowerCase(cluster.toString()));
}

void appendCapitalized(QString& out, QStringView word)
{
    // One non-ASCII character sends the whole word to the Unicode routine. The ASCII path reads
    // word.at(0), so the word must not be empty.
    bool ascii = true;
    for (QChar c : word)
        ascii = ascii && c.unicode() < 0x80;
    if (!ascii) {
        out.append(capitalizedWord(word.toString()));
        return;
    }
    out.append(word.at(0).toUpper());
    for (QChar c : word.sliced(1))
        out.append(c.toLower());
}

bool isWordSeparator(char32_t c)
{
    // Spaces, tabs and line terminators delimit words.
    return QChar::isSpace(c);
}

} // namespace

QString upperCasedText(const QString& text)
{
    return fullUpperCase(text);
}

QString lowerCasedText(const QString& text)
{
    return fullLowerCase(text);
}

QString wordCasedText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype start = i;
        while (i < n && isWordSeparator(text.at(i).unicode()))
            ++i;
        result.append(QStringView(text).sliced(start, i - start));
        start = i;
        while (i < n) {
            char32_t c = text.at(i).unicode();
            // A surrogate pair is tested as one code point and passed over as two units, a lone
            // surrogate as one.
            qsizetype width = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                width = 2;
            }
            if (isWordSeparator(c))
                break;
            i += width;
        }
        // Text that ends in whitespace leaves an empty word here, which appendCapitalized can't
        // take.
        if (i > start)
            appendCapitalized(result, QStringView(text).sliced(start, i - start));
    }
    return result;
}

QString sentenceCasedText(const QString& text)
{
    // The boundaries come from the upper-cased text because upper-casing can change the length and
    // the slices below index that text. With sentence boundaries 0, 4 and 6, "hi. yo" becomes "HI.
    // YO" and then "H" + "i. " + "Y" + "o".
    const QString upper = fullUpperCase(text);
    const QList<qsizetype> sentences = sentenceBoundaries(upper);
    const QList<qsizetype> clusters = graphemeBoundaries(upper);
    QString result;
    result.reserve(upper.size());
    qsizetype k = 0;
    for (qsizetype s = 0; s + 1 < sentences.size(); ++s) {
        // Sentence boundaries are cluster boundaries: the next one after the
        // sentence start ends its first character.
        while (k < clusters.size() && clusters[k] <= sentences[s])
            ++k;
        const qsizetype firstEnd = k < clusters.size() ? clusters[k] : upper.size();
        result.append(QStringView(upper).sliced(sentences[s], firstEnd - sentences[s]));
        result.append(fullLowerCase(upper.sliced(firstEnd, sentences[s + 1] - firstEnd)));
    }
    return result;
}

QString titleCasedText(const QString& text)
{
    QString spaced;
    spaced.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // In "fooBar" the capital at index 3 gives "foo Bar", which the second loop turns into
        // "Foo Bar".
        if (i > 0 && c >= u'A' && c <= u'Z')
            spaced.append(u' ');
        spaced.append(c);
    }
    const QList<qsizetype> clusters = graphemeBoundaries(spaced);
    QString result;
    result.reserve(spaced.size());
    bool afterSpace = true; // the first character counts as after a space
    for (qsizetype k = 0; k + 1 < clusters.size(); ++k) {
        const QStringView cluster =
            QStringView(spaced).sliced(clusters[k], clusters[k + 1] - clusters[k]);
        if (afterSpace)
            appendUpper(result, cluster);
        else
            result.append(cluster);
        // A space that carries a combining mark is a longer cluster and doesn't count.
        afterSpace = cluster.size() == 1 && cluster.at(0) == u' ';
    }
    return result;
}

QString nutCasedText(const QString& text, const std::function<bool()>& coinFlip)
{
    const QList<qsizetype> clusters = graphemeBoundaries(text);
    QString result;
    result.reserve(text.size());
    // Each character takes one bit of the system's random source: fetched in
    // one go, so a long text costs one read of the source, not one per letter.
    QList<quint64> bits;
    if (!coinFlip) {
        // Rounds up to whole 64-bit words and adds one, so the list is never empty: 65 boundaries
        // give 3 words.
        bits.resize((clusters.size() + 63) / 64 + 1);
        QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    }
    for (qsizetype k = 0; k + 1 < clusters.size(); ++k) {
        const QStringView cluster =
            QStringView(text).sliced(clusters[k], clusters[k + 1] - clusters[k]);
        // Cluster 70 reads bit 6 of word 1. A given coinFlip is called once per cluster, in text
        // order.
        const bool upper = coinFlip ? coinFlip() : (bits[k / 64] >> (k % 64)) & 1;
        if (upper)
            appendUpper(result, cluster);
        else
            appendLower(result, cluster);
    }
    return result;
}
