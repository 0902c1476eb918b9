/*
 * Checks date formatting, parsing and whole-day counting against references that do not pass
 * through the tested code: ICU called directly, the system's date program, and fixed strings. Test
 * moments are written as UTC text and turned into instants by utc(); instants() gathers them
 * around the daylight-saving changes, where a wrong offset would show. Several tests run that list
 * through a formatter and compare the result with icuFormat(), icuStyles() or gnuDate(), and one
 * parses the text back again. The locale test changes environment variables of the whole process
 * and puts them back at its end.
 */
#include "platform/dates/DateFormatter.h"
#include "platform/dates/CalendarDays.h"

#include "Tools.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QTimeZone newYork("America/New_York");
const QTimeZone berlin("Europe/Berlin");

// The text carries no offset, so fromString reads it as local time. setTimeZone then keeps the
// date and clock fields and only changes the zone they are read in: "2024-03-10T07:00:00" becomes
// 07:00 UTC. Converting with toUTC() instead would shift the instant by the machine's own offset.
QDateTime utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// Instants around both daylight-saving changes of 2024 in New York and Berlin,
// and a few ordinary ones.
QList<QDateTime> instants()
{
    // Each start is followed by five more instants an hour apart, so the change falls inside the
    // run. New York springs forward at 07:00 UTC, between 06:30 and 07:30 of the first run, and
    // falls back at 06:00 UTC, between 05:30 and 06:30 of the second. Berlin changes at 01:00 UTC
    // both times, between 00:15 and 01:15.
    QList<QDateTime> list;
    for (const char* start : {"2024-03-10T04:30:00", "2024-11-03T03:30:00", "2024-03-31T00:15:00",
                              "2024-10-27T00:15:00"})
        for (int hour = 0; hour < 6; ++hour)
            list.append(utc(start).addSecs(hour * 3600));
    // These cover the turn of a year and century digits, a leap day, the epoch itself, and
    // 03:14:08 on 2038-01-19, the first second that no longer fits a signed 32-bit count.
    for (const char* iso : {"1999-12-31T23:59:59", "2000-01-01T00:00:00", "2024-02-29T12:00:00",
                            "2038-01-19T03:14:08", "1970-01-01T00:00:00"})
        list.append(utc(iso));
    return list;
}

// What ICU itself makes of a pattern, without our wrapper.
QString icuFormat(const QString& pattern, const char* locale, const char* zone, const QDateTime& t)
{
    UErrorCode status = U_ZERO_ERROR;
    // QString and ICU both hold UTF-16, so the pattern can be handed over with a cast and its
    // length.
    icu::SimpleDateFormat format(
        icu::UnicodeString(reinterpret_cast<const UChar*>(pattern.utf16()), pattern.size()),
        icu::Locale(locale), status);
    // adoptTimeZone takes ownership of the zone, so it must not be deleted here.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    icu::UnicodeString out;
    // UDate counts milliseconds since the epoch, the same scale as toMSecsSinceEpoch(), so no
    // conversion is needed.
    format.format(UDate(t.toMSecsSinceEpoch()), out);
    // The buffer need not end in a null character, which is why the length is passed. QString
    // copies the text before `out` goes away.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

QString icuStyles(icu::DateFormat::EStyle date, icu::DateFormat::EStyle time, const char* locale,
                  const char* zone, const QDateTime& t)
{
    // createDateTimeInstance returns an object the caller owns, hence the unique_ptr; the zone set
    // below belongs to the format in turn.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(date, time, icu::Locale(locale)));
    format->adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    icu::UnicodeString out;
    format->format(UDate(t.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

// GNU date: an implementation of time zones that shares nothing with ICU.
QString gnuDate(const char* zone, const QDateTime& t, const char* format)
{
    // Going through env sets the locale and zone for the child alone and leaves this process as it
    // was. "@" with seconds names the instant directly, so TZ affects only the output. The C
    // locale makes %p print AM or PM, and trimming drops the final newline.
    const ToolResult result =
        runTool(QStringLiteral("env"),
                {QStringLiteral("LC_ALL=C"), QStringLiteral("TZ=") + QLatin1String(zone),
                 QStringLiteral("date"), QStringLiteral("-d"),
                 QStringLiteral("@") + QString::number(t.toSecsSinceEpoch()),
                 QStringLiteral("+") + QLatin1String(format)});
    return QString::fromUtf8(result.out).trimmed();
}

TEST(DateFormatter, FileNamePatternAgreesWithIcuAndGnuDate)
{
    const struct {
        const char* id;
        QTimeZone zone;
    } zones[] = {{"America/New_York", newYork}, {"Europe/Berlin", berlin}};
    const QString pattern = QStringLiteral("yyyy-MM-dd_HH.mm.ss");
    for (const auto& zone : zones) {
        DateFormatter formatter(pattern, DateFormatter::posixLocaleId(), zone.zone);
        ASSERT_TRUE(formatter.isValid());
        for (const QDateTime& t : instants()) {
            SCOPED_TRACE(zone.id + (" " + t.toString(Qt::ISODate).toStdString()));
            const QString ours = formatter.format(t);
            EXPECT_EQ(ours, icuFormat(pattern, "en_US_POSIX", zone.id, t));
            EXPECT_EQ(ours, gnuDate(zone.id, t, "%Y-%m-%d_%H.%M.%S"));
        }
    }
}

TEST(DateFormatter, TwelveHourPatternAgreesWithIcuAndGnuDate)
{
    const QString pattern = QStringLiteral("MM/dd/yy-hh:mm a");
    DateFormatter formatter(pattern, QStringLiteral("en_US"), newYork);
    for (const QDateTime& t : instants()) {
        SCOPED_TRACE(t.toString(Qt::ISODate).toStdString());
        const QString ours = formatter.format(t);
        EXPECT_EQ(ours, icuFormat(pattern, "en_US", "America/New_York", t));
        EXPECT_EQ(ours, gnuDate("America/New_York", t, "%m/%d/%y-%I:%M %p"));
    }
}

TEST(DateFormatter, KnownStringsAcrossTheSpringChange)
{
    // 2024-03-10: New York skips from 02:00 EST to 03:00 EDT (07:00 UTC).
    DateFormatter stamp(QStringLiteral("yyyy-MM-dd_HH.mm.ss"), DateFormatter::posixLocaleId(),
                        newYork);
    EXPECT_EQ(stamp.format(utc("2024-03-10T06:59:59")), QStringLiteral("2024-03-10_01.59.59"));
    EXPECT_EQ(stamp.format(utc("2024-03-10T07:00:00")), QStringLiteral("2024-03-10_03.00.00"));
    DateFormatter clock(QStringLiteral("MM/dd/yy-hh:mm a"), QStringLiteral("en_US"), newYork);
    // The two moments lie on either side of the change: 06:30 UTC is still at UTC-5 and reads
    // 01:30 AM, while 17:05 UTC is at UTC-4 and reads 01:05 PM.
    EXPECT_EQ(clock.format(utc("2024-03-10T06:30:00")), QStringLiteral("03/10/24-01:30 AM"));
    EXPECT_EQ(clock.format(utc("2024-03-10T17:05:00")), QStringLiteral("03/10/24-01:05 PM"));
    // 2024-11-03: 01:00-02:00 happens twice.
    EXPECT_EQ(stamp.format(utc("2024-11-03T05:30:00")), QStringLiteral("2024-11-03_01.30.00"));
    // 05:30 UTC is 01:30 at UTC-4 and 06:30 UTC is 01:30 at UTC-5, so two instants share one text.
    // Parsing such a text cannot tell them apart, which the round-trip test below allows for.
    EXPECT_EQ(stamp.format(utc("2024-11-03T06:30:00")), QStringLiteral("2024-11-03_01.30.00"));
}

TEST(DateFormatter, MediumStylesAgreeWithIcu)
{
    // Each row pairs our styles with ICU's. None leaves that half out, so the rows give a date
    // alone, a time alone, and both.
    const struct {
        DateFormatter::Style date;
        DateFormatter::Style time;
        icu::DateFormat::EStyle icuDate;
        icu::DateFormat::EStyle icuTime;
    } styles[] = {
        {DateFormatter::Style::Medium, DateFormatter::Style::None, icu::DateFormat::kMedium,
         icu::DateFormat::kNone},
        {DateFormatter::Style::None, DateFormatter::Style::Medium, icu::DateFormat::kNone,
         icu::DateFormat::kMedium},
        {DateFormatter::Style::Medium, DateFormatter::Style::Medium, icu::DateFormat::kMedium,
         icu::DateFormat::kMedium},
    };
    for (const char* locale : {"en_US", "de_DE", "ja_JP", "fr_FR"})
        for (const auto& style : styles) {
            DateFormatter formatter(style.date, style.time, QLatin1String(locale), newYork);
            for (const QDateTime& t : instants())
                EXPECT_EQ(formatter.format(t),
                          icuStyles(style.icuDate, style.icuTime, locale, "America/New_York", t))
                    << locale;
        }
    // Fixed texts pin down what mere agreement with ICU leaves open. In Berlin 01:30 UTC on
    // 2024-03-31 is half an hour after the clocks went forward, so the time reads 03:30.
    DateFormatter usDate(DateFormatter::Style::Medium, DateFormatter::Style::None,
                         QStringLiteral("en_US"), newYork);
    EXPECT_EQ(usDate.format(utc("2024-03-10T12:00:00")), QStringLiteral("Mar 10, 2024"));
    DateFormatter germanBoth(DateFormatter::Style::Medium, DateFormatter::Style::Medium,
                             QStringLiteral("de_DE"), berlin);
    EXPECT_EQ(germanBoth.format(utc("2024-03-31T01:30:00")),
              QStringLiteral("31.03.2024, 03:30:00"));
}

TEST(DateFormatter, ParsesWhatItFormats)
{
    // These patterns write seconds and a four-digit year, since some of the instants end in odd
    // seconds and they span 1970 to 2038. Dropping either would lose information that the round
    // trip needs.
    for (const char* pattern : {"yyyyMMddHHmmss", "yyyy-MM-dd_HH.mm.ss", "MM/dd/yyyy-hh:mm:ss a"}) {
        DateFormatter formatter(QLatin1String(pattern), QStringLiteral("en_US"), newYork);
        for (const QDateTime& t : instants()) {
            const std::optional<QDateTime> back = formatter.parse(formatter.format(t));
            ASSERT_TRUE(back.has_value()) << pattern;
            // Comparing the texts rather than the instants holds even in the repeated autumn hour,
            // where the parsed instant may be an hour away yet formats the same.
            EXPECT_EQ(formatter.format(*back), formatter.format(t)) << pattern;
            // Only the hour that the autumn change repeats can read as its
            // other occurrence.
            if (back->toSecsSinceEpoch() != t.toSecsSinceEpoch())
                EXPECT_EQ(qAbs(back->toSecsSinceEpoch() - t.toSecsSinceEpoch()), 3600) << pattern;
        }
    }
}

TEST(DateFormatter, ParsingIsStrict)
{
    DateFormatter formatter(QStringLiteral("yyyyMMddHHmmss"), DateFormatter::posixLocaleId(),
                            berlin);
    // Berlin is at UTC+1 on 5 March, so 14:07:09 there is 13:07:09 UTC. The result must also carry
    // the formatter's zone, not only the right instant.
    EXPECT_EQ(formatter.parse(QStringLiteral("20240305140709"))->toSecsSinceEpoch(),
              utc("2024-03-05T13:07:09").toSecsSinceEpoch());
    EXPECT_EQ(formatter.parse(QStringLiteral("20240305140709"))->timeZone(), berlin);
    // Rejected are an empty text, one with a digit too few, one with a character left over, month
    // 13, 30 February, hour 25 and plain words. A lenient parser would roll 30 February over into
    // March instead of failing.
    for (const char* bad : {"", "2024030514070", "20240305140709x", "20241305140709",
                            "20240230140709", "20240305250709", "not a date"})
        EXPECT_FALSE(formatter.parse(QLatin1String(bad)).has_value()) << bad;
    DateFormatter clock(QStringLiteral("MM/dd/yy-hh:mm a"), QStringLiteral("en_US"), newYork);
    // The two-digit year 24 is read as 2024, and 01:30 PM is 13:30 at UTC-4, hence 17:30 UTC.
    EXPECT_EQ(clock.parse(QStringLiteral("03/10/24-01:30 PM"))->toSecsSinceEpoch(),
              utc("2024-03-10T17:30:00").toSecsSinceEpoch());
}

TEST(DateFormatter, UserLocaleFollowsTheEnvironment)
{
    // The checks here use EXPECT, which carries on after a failure, so the restoring loop at the
    // end still runs. An ASSERT would return early and leave the changed locale to later tests.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG")};
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(DateFormatter::userLocaleId(), QStringLiteral("de_DE"));
    // LC_TIME wins over LANG, and both the codeset after the dot and the modifier after "@" are
    // cut off.
    qputenv("LC_TIME", "fr_CA.UTF-8@euro");
    EXPECT_EQ(DateFormatter::userLocaleId(), QStringLiteral("fr_CA"));
    // LC_ALL wins over the other two, and the C locale maps to ICU's POSIX locale.
    qputenv("LC_ALL", "C");
    EXPECT_EQ(DateFormatter::userLocaleId(), QStringLiteral("en_US_POSIX"));
    qputenv("LC_ALL", "de_DE.UTF-8");
    // The formatter is given no locale of its own and takes the one from the environment, as the
    // German order of day, month and year shows.
    DateFormatter germanDate(DateFormatter::Style::Medium, DateFormatter::Style::None, QString(),
                             berlin);
    EXPECT_EQ(germanDate.format(utc("2024-03-05T12:00:00")), QStringLiteral("05.03.2024"));
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    // qgetenv returns a null array for a variable that was not set and an empty one for a variable
    // set to nothing. Testing isNull() rather than isEmpty() keeps the two apart when restoring.
    for (int i = 0; i < 3; ++i)
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
}

TEST(DateFormatter, InvalidInstants)
{
    DateFormatter formatter(QStringLiteral("yyyy"), DateFormatter::posixLocaleId(), newYork);
    EXPECT_TRUE(formatter.isValid());
    EXPECT_EQ(formatter.pattern(), QStringLiteral("yyyy"));
    // An invalid instant formats to an empty text, and an empty text parses to no value.
    EXPECT_EQ(formatter.format(QDateTime()), QString());
    EXPECT_FALSE(formatter.parse(QString()).has_value());
}

// Both moments are UTC texts for utc(); the zone is the one whose calendar decides how many whole
// days lie between them.
struct DayCase {
    const char* from;
    const char* to;
    const char* zone;
    qint64 days;
};

// A day counts as whole once the local clock shows the starting time again, however many hours
// that takes. From 17:00 UTC on 9 March, noon in New York, the next noon is 16:00 UTC, so 23 hours
// make one day. In November the next noon comes after 25 hours, so 24.5 hours make none.
// Backwards, part of a day is dropped too: an hour back gives 0, not -1.
TEST(CalendarDays, WholeDaysAcrossZonesAndDaylightSaving)
{
    const DayCase cases[] = {
        // New York springs forward on 2024-03-10: that day has 23 hours.
        {"2024-03-09T17:00:00", "2024-03-10T16:00:00", "America/New_York", 1},
        {"2024-03-09T17:00:00", "2024-03-10T15:59:59", "America/New_York", 0},
        // ... and falls back on 2024-11-03: 25 hours.
        {"2024-11-02T16:00:00", "2024-11-03T17:00:00", "America/New_York", 1},
        {"2024-11-02T16:00:00", "2024-11-03T16:30:00", "America/New_York", 0},
        // The same 24.5 hours are one day where nothing changes.
        {"2024-11-02T16:00:00", "2024-11-03T16:30:00", "UTC", 1},
        {"2024-11-02T16:00:00", "2024-11-03T16:30:00", "Asia/Tokyo", 1},
        // Crossing midnight is not a whole day.
        {"2024-05-01T22:00:00", "2024-05-02T21:00:00", "Europe/Berlin", 0},
        {"2024-05-01T22:00:00", "2024-05-02T22:00:00", "Europe/Berlin", 1},
        // Backwards (a clock set back) is negative.
        {"2024-05-03T12:00:00", "2024-05-01T12:00:00", "Europe/Berlin", -2},
        {"2024-05-03T12:00:00", "2024-05-03T11:00:00", "Europe/Berlin", 0},
        // A leap year, and a span over both changes.
        {"2024-01-01T12:00:00", "2025-01-01T12:00:00", "Europe/Berlin", 366},
        {"2024-01-15T12:00:00", "2024-12-15T12:00:00", "America/New_York", 335},
        // Lord Howe moves by half an hour (23:00 on the 6th is 12:00 UTC, on
        // the 7th 12:30 UTC).
        {"2024-04-06T12:00:00", "2024-04-07T12:30:00", "Australia/Lord_Howe", 1},
        {"2024-04-06T12:00:00", "2024-04-07T12:29:59", "Australia/Lord_Howe", 0},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " in " + c.zone);
        EXPECT_EQ(wholeCalendarDaysBetween(utc(c.from), utc(c.to), QTimeZone(c.zone)), c.days);
    }
    // With an invalid start there is nothing to count, and the result is 0.
    EXPECT_EQ(wholeCalendarDaysBetween(QDateTime(), utc("2024-01-01T00:00:00"), newYork), 0);
}

} // namespace
