/*
 * Turns the typed text into a clip set and clip numbers. The dash is looked for before the dot, so
 * a range may name a set on its left side only, and the early returns leave valid false.
 */
#include "app/tray/NumberedPasteRequest.h"

#include <QStringList>

namespace {

// A decimal integer of the signed 64-bit range, else the fallback.
qint64 readNumber(const QString& text, qint64 fallback)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : fallback;
}

// Empty pieces are dropped: "3-" gives one part and is refused as a range, while "2--5" gives two
// and reads like "2-5".
QStringList pieces(const QString& text, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

} // namespace

NumberedPasteRequest NumberedPasteRequest::parse(const QString& text)
{
    NumberedPasteRequest request;
    if (text.contains(QLatin1Char('-'))) {
        request.isRange = true;
        const QStringList parts = pieces(text, QLatin1Char('-'));
        if (parts.size() != 2 || parts[1].contains(QLatin1Char('.')))
            return request;
        if (!parts[0].contains(QLatin1Char('.'))) {
            request.set = 0;
            request.first = readNumber(parts[0], 0);
        } else {
            const QStringList setAndClip = pieces(parts[0], QLatin1Char('.'));
            if (setAndClip.size() != 2)
                return request;
            request.set = readNumber(setAndClip[0], -1);
            request.first = readNumber(setAndClip[1], 0);
        }
        // "1.2-4" arrives here with set 1 and first 2, and gets last 4; "5-2" is refused below.
        request.last = readNumber(parts[1], 0);
        if (request.last < request.first)
            return request;
        request.valid = true;
        return request;
    }
    if (text.contains(QLatin1Char('.'))) {
        const QStringList setAndClip = pieces(text, QLatin1Char('.'));
        if (setAndClip.size() != 2)
            return request;
        request.set = readNumber(setAndClip[0], -1);
        request.first = readNumber(setAndClip[1], 0);
        request.valid = true;
        return request;
    }
    // last stays 0 for a single clip, so it means something only when isRange is set.
    request.first = readNumber(text, 0);
    request.valid = true;
    return request;
}
