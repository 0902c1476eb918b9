#pragma once

#include <QString>
#include <QStringView>

// Whether a clip's text is edited whole in a text widget, and what of it is
// shown when it is not. Putting a text into a text widget and laying it out
// costs the GUI thread in proportion to its length, and a long line costs
// far more: a million characters in lines of 76 take about 0.1 s, a million
// on one line about 3.5 s, 100 MB minutes. A text beyond these bounds is
// shown as its start, read-only, under a line that says so (partNotice());
// the whole text stays in the clip and is never replaced by the part.
namespace EditableText {

// The most characters (UTF-16 code units) a text edited whole may have...
inline constexpr qsizetype kMaxCharacters = 1000 * 1000;
// ...and the longest line it may have.
inline constexpr qsizetype kMaxLineCharacters = 100 * 1000;
// How much of a larger text is shown: on one line it still lays out in about
// a fifth of a second.
inline constexpr qsizetype kShownCharacters = 100 * 1000;

// Whether the text is within both bounds.
bool fitsWhole(QStringView text);
// The first kShownCharacters of the text (a surrogate pair is not cut), or
// the whole text when it is shorter.
QString shownStart(QStringView text);
// "This clip is too large to edit here: the first 100,000 characters are
// shown." for a part of that many characters.
QString partNotice(qsizetype shownCharacters);

} // namespace EditableText
