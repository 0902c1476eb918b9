/*
 * Wraps an ICU date format for Qt callers. Text crosses over as UTF-16 and instants as
 * milliseconds since the epoch. The constructors build the format from a pattern or from styles
 * and end in finish(), which sets the zone and turns lenient parsing off. When ICU yields no
 * format the pointer stays null, and format(), pattern() and parse() then return nothing.
 */
#include "platform/dates/DateFormatter.h"

#include "platform/dates/IcuTimeZone.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    // The length goes along, so a null character inside the text does not end it.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::None:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

icu::Locale icuLocale(const QString& localeId)
{
    // An empty id is how the short constructors ask for the user's locale.
    const QString id = localeId.isEmpty() ? DateFormatter::userLocaleId() : localeId;
    return icu::Locale::createCanonical(id.toUtf8().constData());
}

} // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
    QTimeZone zone;

    void finish(const QTimeZone& timeZone)
    {
        zone = timeZone.isValid() ? timeZone : QTimeZone::systemTimeZone();
        if (!format)
            return;
        // The format takes ownership of the zone, hence release().
        format->adoptTimeZone(icuTimeZone(zone).release());
        // Without this, ICU would roll 2024-02-30 over to 1 March instead of refusing it.
        format->setLenient(false);
    }
};

DateFormatter::DateFormatter(const QString& pattern)
    : DateFormatter(pattern, QString(), QTimeZone::systemTimeZone())
{}

DateFormatter::DateFormatter(const QString& pattern, const QString& localeId, const QTimeZone& zone)
    : d(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    auto format =
        std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(localeId), status);
    // ICU's warnings, such as a fallback to default locale data, still count as success; only an
    // error leaves the format null.
    if (U_SUCCESS(status))
        d->format = std::move(format);
    d->finish(zone);
}

DateFormatter::DateFormatter(Style dateStyle, Style timeStyle)
    : DateFormatter(dateStyle, timeStyle, QString(), QTimeZone::systemTimeZone())
{}

DateFormatter::DateFormatter(Style dateStyle, Style timeStyle, const QString& localeId,
                             const QTimeZone& zone)
    : d(std::make_unique<Impl>())
{
    d->format.reset(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), icuLocale(localeId)));
    d->finish(zone);
}

DateFormatter::~DateFormatter() = default;

bool DateFormatter::isValid() const
{
    return d->format != nullptr;
}

QString DateFormatter::pattern() const
{
    // A null format and one that is not pattern-based both give null here.
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(d->format.get());
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return fromIcu(pattern);
}

QString DateFormatter::format(const QDateTime& instant) const
{
    if (!d->format || !instant.isValid())
        return {};
    icu::UnicodeString text;
    d->format->format(UDate(instant.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

std::optional<QDateTime> DateFormatter::parse(const QString& text) const
{
    if (!d->format || text.isEmpty())
        return std::nullopt;
    const icu::UnicodeString source = toIcu(text);
    icu::ParsePosition position(0);
    const UDate date = d->format->parse(source, position);
    // ICU stops at the first character it cannot use without calling that an error. With
    // yyyy-MM-dd, "2024-05-01x" stops at index 10 of 11, and only the length check refuses it.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(date), d->zone);
}

QString DateFormatter::userLocaleId()
{
    QByteArray posix;
    // Earlier names override later ones; an empty variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        posix = qgetenv(name);
        if (!posix.isEmpty())
            break;
    }
    const qsizetype cut = posix.indexOf('.');
    if (cut >= 0)
        posix.truncate(cut);
    // The first cut has already removed a modifier behind a dot; this one serves names like
    // "de_DE@euro".
    const qsizetype modifier = posix.indexOf('@');
    if (modifier >= 0)
        posix.truncate(modifier);
    // Tested after the cuts, so that "C.UTF-8" is recognised as "C".
    if (posix.isEmpty() || posix == "C" || posix == "POSIX")
        return posixLocaleId();
    return QString::fromLatin1(posix);
}
