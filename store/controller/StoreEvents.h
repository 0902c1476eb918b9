#pragma once

#include "store/model/Clip.h"

#include <QObject>
#include <QString>

// What changed in the store, for the windows and menus that show it. The
// store emits these on the thread that made the change; receivers connected
// with a context object on the GUI thread get them there, queued when the
// change was made by a worker.
class StoreEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // A copy became the newest clip of the set `clipSetName` (a copy routed
    // to another set announces its clip there and its clip in "History").
    void clipAdded(const QString& clipSetName, const Clip& clip);
    // The clip left the set `clipSetName`.
    void clipDeleted(const QString& clipSetName, const Clip& clip);
    // Many clips or clip sets changed at once: read them again.
    void clipsReloaded();
    // Clips or clip sets changed in a way the tray's menus show.
    void menuContentChanged();
    // A copy was counted (the copy statistics changed).
    void copyCounted();
    // Clips that were listed without their pictures have their thumbnails.
    void thumbnailsMade();
};
