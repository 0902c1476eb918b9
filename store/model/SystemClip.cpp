/*
 * Builds, without storing it, a text clip whose dictionary holds the text as UTF-8 and whose
 * clipText repeats it, so the two must agree.
 */
#include "store/model/SystemClip.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"

#include <QDateTime>

ClipData newHistoryTextClip(const QString& text, const QString& kind)
{
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::String), text.toUtf8()}};
    record.date = QDateTime::currentDateTime();
    record.os = 1;
    record.type = QString(ClipSetName::History);
    record.category = kind;
    record.isSystemClip = true;
    record.clipText = text;
    return record;
}
