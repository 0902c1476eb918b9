#pragma once

#include "clipmanager/model/ManagerClip.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One clip set as a clip manager window lists it: a plain value with the
// clips loaded so far. A set is built in two steps: listed (name, colour,
// the number of its stored clips), then loaded when it is first shown (its
// stored clips and their first page of records), so a store of many sets
// opens as fast as one.
struct ManagerClipSet {
    static constexpr int kPageSize = 100;

    // A fresh identity every time the list is built.
    QUuid id;
    // Identifies the set within the window's list.
    QDateTime createdDate;
    QString clipSetName;
    // The records loaded so far, in display order.
    QList<ManagerClip> clipList;
    // The set's name is being edited in place.
    bool isEditable = false;
    QColor bgColor = Qt::white;
    // Every stored clip of the set, newest first (once loaded).
    QList<Clip> allClips;
    int pageSize = kPageSize;
    // The pages loaded after the first.
    int currentPage = 0;

    // Beyond what is shown: the stored set, whether its clips are loaded,
    // how many clips it holds in the store (counted when it is listed and
    // again after each change the window hears of), and the paging cursor:
    // the place in allClips of the next stored clip to convert (clips
    // without data are passed over, so it runs ahead of clipList).
    ClipSet stored;
    bool loaded = false;
    int storedClipCount = 0;
    qsizetype nextClip = 0;

    // Whether further pages can be loaded.
    bool hasMoreClips() const;
    // The number of clips the set shows beside its name: every clip it
    // holds, loaded into the list or not.
    int shownClipCount() const;

    // The stand-in shown before a set is chosen: "Sample clipSet".
    static ManagerClipSet sampleClipSet();

    bool operator==(const ManagerClipSet& other) const;
};
