#pragma once

#include <QObject>
#include <QVariantMap>

// The sync caches' announcements of their changes. A cache emits them on
// the GUI thread, once the writer blocks queued before the change have run.
class LocalCacheEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The zone cache changed; userInfo holds the cache's UserInfoKey entries
    // by their raw names (ZoneCacheChanges when it made the zone).
    void zoneCacheChanged(const QVariantMap& userInfo);
    // Changes fetched from the cloud are in the store: its clips and clip
    // sets changed.
    void clipSetsChanged();
};
