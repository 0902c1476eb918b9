/*
 * Edits a text line by line, adding or removing a start and an end. Removal compares plain code
 * units where it can and falls back to grapheme clusters under canonical equivalence, so a
 * composed and a decomposed letter match and no character is cut in two.
 */
#include "clipboard/text/StartLineEndLine.h"

#include "clipboard/transforms/UnicodeText.h"

#include <QStringList>

namespace {

QStringList splitAtNewlines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is taken as well: "a\nb" gives "a" and
    // "b", "a\n" gives "a" and an empty line, and an empty text gives one empty line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewlineCharacter(text.at(i).unicode()))
            continue;
        lines.append(text.sliced(start, i - start));
        start = i + 1;
    }
    return lines;
}

// Characters are grapheme clusters and canonically equivalent ones match.
bool sameCharacters(QStringView a, const QString& b)
{
    return canonicalComposition(a.toString()) == canonicalComposition(b);
}

// A line is only split into characters when its code units could match:
// most lines are rejected or accepted by a plain comparison.
bool mayBeCanonicalMatch(QStringView piece)
{
    for (QChar c : piece)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

QString removeStart(const QString& line, const QString& start, qsizetype startCount)
{
    // Both sides must be ASCII: two ASCII texts are equivalent only when identical, but a Kelvin
    // sign (U+212A) in the line is equivalent to a plain "K" in the start.
    const bool plain = !mayBeCanonicalMatch(start) && !mayBeCanonicalMatch(line);
    if (plain || line.startsWith(start)) {
        if (!line.startsWith(start))
            return line;
        // The cut must fall between two characters ("e" does not start "é").
        if (plain || graphemeBoundaries(line).contains(start.size()))
            return line.sliced(start.size());
        return line;
    }
    const QList<qsizetype> clusters = graphemeBoundaries(line);
    // The boundaries include 0 and the end of the line, one more than there are clusters. For "e",
    // U+0301, "1" they are 0, 2, 3; a start of one composed "é" cuts at index 1, which is 2, and
    // leaves "1".
    if (clusters.size() - 1 < startCount)
        return line;
    const qsizetype cut = clusters[startCount];
    return sameCharacters(QStringView(line).first(cut), start) ? line.sliced(cut) : line;
}

QString removeEnd(const QString& line, const QString& end, qsizetype endCount)
{
    const bool plain = !mayBeCanonicalMatch(end) && !mayBeCanonicalMatch(line);
    if (plain || line.endsWith(end)) {
        if (!line.endsWith(end))
            return line;
        const qsizetype cut = line.size() - end.size();
        if (plain || graphemeBoundaries(line).contains(cut))
            return line.first(cut);
        return line;
    }
    const QList<qsizetype> clusters = graphemeBoundaries(line);
    if (clusters.size() - 1 < endCount)
        return line;
    // Counted from the back: with boundaries 0, 1, 3 and an end of one cluster the index is 3 - 1
    // - 1 = 1, so the line is cut at 1.
    const qsizetype cut = clusters[clusters.size() - 1 - endCount];
    return sameCharacters(QStringView(line).sliced(cut), end) ? line.first(cut) : line;
}

} // namespace

QString startLineEndLineResult(const QString& text, const QString& start, const QString& end,
                               LineEditMode mode)
{
    const qsizetype startCount = graphemeCount(start);
    const qsizetype endCount = graphemeCount(end);
    QString result;
    for (const QString& line : splitAtNewlines(text)) {
        if (mode == LineEditMode::Add) {
            if (!line.isEmpty())
                result += start + line + end;
        } else {
            QString shortened = line;
            if (!start.isEmpty())
                shortened = removeStart(shortened, start, startCount);
            // Looks only at what the start left over: "aba" with start "ab" and end "ba" becomes
            // "a", as the two may not share the "b".
            if (!end.isEmpty())
                shortened = removeEnd(shortened, end, endCount);
            result += shortened;
        }
        result += u'\n';
    }
    return result;
}
