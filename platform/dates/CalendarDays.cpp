#include "platform/dates/CalendarDays.h"

#include "platform/dates/IcuTimeZone.h"

#include <unicode/gregocal.h>

#include <memory>

qint64 wholeCalendarDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icuTimeZone(zone).release(), status);
    if (U_FAILURE(status))
        return 0;
    calendar.setTime(UDate(from.toMSecsSinceEpoch()), status);
    // fieldDifference counts in steps of at most 2^31 days; instants that far
    // apart are not dates anyone keeps.
    const int32_t days = calendar.fieldDifference(UDate(to.toMSecsSinceEpoch()), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}
