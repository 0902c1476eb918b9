/*
 * Turns the stored seconds into a date-time with millisecond precision: 1.5 becomes 1500 ms.
 */
#include "store/folders/LastBackupMoment.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

std::optional<QDateTime> lastBackupMoment(const Settings& settings)
{
    const double last = settings.doubleForKey(DefaultsKey::LastBackupDate);
    // Negated so that NaN gives nothing too, like zero and negative values.
    if (!(last > 0))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(last * 1000.0));
}
