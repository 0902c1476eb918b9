#include "foundation/utilities/TextHelpers.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

// Offsets (in UTF-16 units) of every grapheme boundary after the start,
// ending with the text's length.
std::vector<qsizetype> graphemeEnds(QStringView text)
{
    std::vector<qsizetype> ends;
    if (text.isEmpty())
        return ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        ends.push_back(at);
    return ends;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end).toString();
}

QString trailingCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    qsizetype start = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous == -1)
            break;
        start = previous;
    }
    return text.mid(start).toString();
}

QString truncatingMiddle(const QString& text, qsizetype maximum)
{
    const std::vector<qsizetype> ends = graphemeEnds(text);
    const auto count = qsizetype(ends.size());
    if (count <= maximum)
        return text;
    const qsizetype third = maximum / 3;
    const qsizetype headCount = 2 * third + 1;
    const qsizetype tailCount = third + 1;
    // A negative maximum still takes at least nothing from either end.
    const qsizetype headEnd =
        (headCount <= 0 || count == 0) ? 0 : ends[std::min(headCount, count) - 1];
    const qsizetype tailStart =
        tailCount <= 0 ? text.size() : (tailCount >= count ? 0 : ends[count - tailCount - 1]);
    return text.left(headEnd) + QStringLiteral("...") + text.mid(tailStart);
}
