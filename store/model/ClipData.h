#pragma once

#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The record of one new copy on its way into the store: built by whatever
// produces a clip (the capture, the Services entry, editors) and handed to
// ClipStore::addClip once.
struct ClipData {
    std::optional<ClipDictionary> clipDict;
    QDateTime date;
    qint16 os = 1;
    QString type;     // the clip set the copy is meant for ("History" by default)
    QString category; // the clip kind
    bool isSystemClip = false;
    QString clipText;
    // A copy sent to `type` on its own (the copy-to-set menu and its hot
    // keys), not one of the copies that go to a set the user chose for every
    // copy: the newest clip of "History" fares as with any copy.
    bool singleCopy = false;
};
