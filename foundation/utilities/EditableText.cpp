/*
 * Decides whether a text is small enough to edit whole, and otherwise cuts its start and words the
 * notice.
 */
#include "foundation/utilities/EditableText.h"

#include <QLocale>

namespace EditableText {

bool fitsWhole(QStringView text)
{
    if (text.size() > kMaxCharacters)
        return false;
    qsizetype lineStart = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator ||
            c == QChar::LineSeparator) {
            lineStart = at + 1;
            continue;
        }
        // A line of exactly 100,000 units passes, because its last unit lies 99,999 after the
        // line's start.
        if (at - lineStart >= kMaxLineCharacters)
            return false;
    }
    return true;
}

QString shownStart(QStringView text)
{
    if (text.size() <= kShownCharacters)
        return text.toString();
    qsizetype end = kShownCharacters;
    // A high surrogate at index 99,999 has its partner beyond the cut, so it is dropped too.
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.left(end).toString();
}

QString partNotice(qsizetype shownCharacters)
{
    // The program speaks English: its numbers are grouped the English way.
    return QStringLiteral("This clip is too large to edit here: the first %1 characters are shown.")
        .arg(QLocale(QLocale::English).toString(shownCharacters));
}

} // namespace EditableText
