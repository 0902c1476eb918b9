#pragma once

// The date and time variables offered for insertion into a clip's text: the
// name is shown in the variables menu, the pattern is what is inserted into
// the clip's text editor. The patterns are exactly the placeholders
// that a plain-text paste replaces by the current date or time.

#include <QLatin1StringView>

#include <array>

struct DateVariable {
    QLatin1StringView name;
    QLatin1StringView pattern;
};

inline constexpr std::array<DateVariable, 11> kDateVariables{{
    {QLatin1StringView{"Date (US)"}, QLatin1StringView{"%M/%d/%yy"}},
    {QLatin1StringView{"Date (World)"}, QLatin1StringView{"%d/%M/%yy"}},
    {QLatin1StringView{"Time (12 hour)"}, QLatin1StringView{"h:mm"}},
    {QLatin1StringView{"Time (24 hour)"}, QLatin1StringView{"HH:mm"}},
    {QLatin1StringView{"Date&Time (US)"}, QLatin1StringView{"%M/%d/%yy HH:mm"}},
    {QLatin1StringView{"Date&Time (World)"}, QLatin1StringView{"%d/%M/%yy HH:mm"}},
    {QLatin1StringView{"Year Short"}, QLatin1StringView{"%yy"}},
    {QLatin1StringView{"Year Long"}, QLatin1StringView{"%yyyy"}},
    {QLatin1StringView{"Month Short"}, QLatin1StringView{"%M"}},
    {QLatin1StringView{"Month"}, QLatin1StringView{"%MM"}},
    {QLatin1StringView{"day"}, QLatin1StringView{"%d"}},
}};

// Placeholders that clips written with earlier versions of the variables
// menu may hold: a paste still fills them, no menu offers them.
inline constexpr std::array<QLatin1StringView, 1> kEarlierDatePlaceholders{{
    QLatin1StringView{"%M/%d/%yy hh:mm"},
}};
