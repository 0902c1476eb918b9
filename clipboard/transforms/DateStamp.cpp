/*
 * Formats an instant with ICU's date formatter, mapping each style to its ICU counterpart and
 * taking the name of Qt's default locale when none is given.
 */
#include "clipboard/transforms/DateStamp.h"

#include <QLocale>

#include <unicode/datefmt.h>

#include <memory>

namespace {

icu::DateFormat::EStyle icuStyle(DateStampStyle style)
{
    switch (style) {
    case DateStampStyle::None:
        return icu::DateFormat::kNone;
    case DateStampStyle::Short:
        return icu::DateFormat::kShort;
    case DateStampStyle::Medium:
        return icu::DateFormat::kMedium;
    case DateStampStyle::Long:
        return icu::DateFormat::kLong;
    case DateStampStyle::Full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

} // namespace

QString dateStamp(DateStampStyle dateStyle, DateStampStyle timeStyle, const QDateTime& when,
                  const QString& localeName)
{
    // With both styles None there is nothing to write, so no formatter is made; a single None
    // leaves out just that half.
    if (dateStyle == DateStampStyle::None && timeStyle == DateStampStyle::None)
        return {};
    const QString name = localeName.isEmpty() ? QLocale().name() : localeName;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale(name.toUtf8().constData())));
    if (!format)
        return {};
    icu::UnicodeString text;
    // ICU takes milliseconds since the epoch, so the time zone set in `when` has no effect on the
    // text.
    format->format(UDate(when.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
