#pragma once

#include "sync/cache/ZoneCacheChanges.h"

#include <QObject>

// The sync caches' announcements of their changes. A cache emits them on
// the GUI thread, once the writer blocks queued before the change have run.
class LocalCacheEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The zone cache changed; `changes` names the zones it made or lost
    // (no database: it names none).
    void zoneCacheChanged(const ZoneCacheChanges& changes);
    // Changes fetched from the cloud are in the store: its clips and clip
    // sets changed.
    void clipSetsChanged();
};
