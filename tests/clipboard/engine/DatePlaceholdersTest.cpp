/*
 * Runs fillDatePlaceholders over a table of texts. The moment, the POSIX locale and UTC are fixed,
 * so the expected strings do not depend on the machine. Each case goes through fill, whose
 * callback formats whatever pattern it is handed.
 */
#include "clipboard/engine/DatePlaceholders.h"

#include "platform/dates/DateFormatter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// 5 March 2024, 14:05 (2:05 in the afternoon).
QString fill(const QString& text)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 5), QTimeZone::utc());
    return fillDatePlaceholders(text, [&](const QString& pattern) {
        return DateFormatter(pattern, DateFormatter::posixLocaleId(), QTimeZone::utc())
            .format(moment);
    });
}

struct PlaceholderCase {
    const char* name;
    const char* text;
    const char* filled;
};

} // namespace

class DatePlaceholders : public testing::TestWithParam<PlaceholderCase> {};

TEST_P(DatePlaceholders, AreFilledLongestFirst)
{
    EXPECT_EQ(fill(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().filled));
}

// FullYearAndMonth shows why the longest placeholder must win: taking %yy first would turn %yyyy
// into 24yy, not 2024. Text that matches no placeholder comes back unchanged, as hh:MM and %D do.
INSTANTIATE_TEST_SUITE_P(
    Texts, DatePlaceholders,
    testing::Values(PlaceholderCase{"UsDate", "Due %M/%d/%yy.", "Due 3/5/24."},
                    PlaceholderCase{"WorldDate", "%d/%M/%yy", "5/3/24"},
                    PlaceholderCase{"FullYearAndMonth", "%yyyy-%MM", "2024-03"},
                    PlaceholderCase{"TwelveHourPair", "%M/%d/%yy hh:mm", "3/5/24 02:05"},
                    PlaceholderCase{"TwentyFourHourPair", "%M/%d/%yy HH:mm", "3/5/24 14:05"},
                    PlaceholderCase{"BareTimes", "at HH:mm or h:mm", "at 14:05 or 2:05"},
                    PlaceholderCase{"ShortYearMonthDay", "%yy %M %d", "24 3 5"},
                    PlaceholderCase{"CaseMatters", "hh:MM %D", "hh:MM %D"},
                    PlaceholderCase{"Everywhere", "%d %d", "5 5"}),
    [](const testing::TestParamInfo<PlaceholderCase>& info) {
        // gtest appends this to the test's name, so names must be unique and free of spaces.
        return std::string(info.param.name);
    });
