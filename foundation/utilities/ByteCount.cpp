/*
 * Turns a byte count into display text, choosing the largest binary unit the count reaches.
 */
#include "foundation/utilities/ByteCount.h"

QString formatByteCount(qint64 count)
{
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = kilo * 1024;
    constexpr qint64 giga = mega * 1024;
    const double value = double(count);
    // The comparison is signed, so -5 gives "-5 Bytes"; 1536 falls through and gives "1.50 KB".
    if (count < kilo)
        return QString::number(count) + QStringLiteral(" Bytes");
    if (count < mega)
        return QString::asprintf("%.2f KB", value / 1024);
    if (count < giga)
        return QString::asprintf("%.2f MB", value / 1024 / 1024);
    return QString::asprintf("%.2f GB", value / 1024 / 1024 / 1024);
}
