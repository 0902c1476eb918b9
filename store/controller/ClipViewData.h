#pragma once

#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the editors' clip view is filled from (the system clip) and gives
// back when an edited clip is written.
struct ClipViewData {
    qint64 clipId = 0;
    std::optional<ClipDictionary> clipDict;
    QString clipSetName = QStringLiteral("History");
    QDateTime createdDate;
    QString category;
    bool isSystemClip = false;
    qint64 hashKey = 0;
};
