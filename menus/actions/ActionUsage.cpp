/*
 * Reads the stored count, takes it only from a numeric or boolean value, and writes back one more.
 */
#include "menus/actions/ActionUsage.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QVariant>

void incrementActionUsedCount(Settings& settings)
{
    const QVariant stored = settings.object(StatsKey::ActionUsedCount);
    bool isNumber = false;
    qint64 count = 0;
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        count = stored.toLongLong(&isNumber);
        break;
    // A text such as "7" ends here too: isNumber stays false and the new count is 1.
    default:
        break;
    }
    settings.setInteger(StatsKey::ActionUsedCount, (isNumber ? count : 0) + 1);
    settings.synchronize();
}
