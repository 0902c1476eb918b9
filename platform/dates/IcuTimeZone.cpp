/*
 * Looks a Qt zone up in ICU by its id, with a fixed offset or ICU's default zone as fallbacks.
 */
#include "platform/dates/IcuTimeZone.h"

#include <QDateTime>

#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

std::unique_ptr<icu::TimeZone> icuTimeZone(const QTimeZone& zone)
{
    const QTimeZone effective = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    if (!effective.isValid())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    const QByteArray id = effective.id();
    std::unique_ptr<icu::TimeZone> result(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    // ICU answers an id it does not know with its "unknown" zone, not with null, so both are
    // tested.
    if (result && *result != icu::TimeZone::getUnknown())
        return result;
    const int offsetSeconds = effective.offsetFromUtc(QDateTime::currentDateTimeUtc());
    // ICU counts in milliseconds: 3600 seconds become 3600000.
    return std::make_unique<icu::SimpleTimeZone>(offsetSeconds * 1000,
                                                 icu::UnicodeString::fromUTF8(id.constData()));
}
