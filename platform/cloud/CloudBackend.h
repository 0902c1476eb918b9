#pragma once

#include "platform/cloud/CloudAccountStatus.h"
#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/cloud/CloudRecordZone.h"
#include "platform/cloud/CloudServerChangeToken.h"
#include "platform/cloud/CloudSubscription.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A place where an account's cloud database lives: the embedded file or a
// database server. Every call but submit() and watchChanges() blocks for
// the I/O and is made on one of the backend's own worker threads (through
// submit()); the operations of the layer do that. Results keep the cloud
// shapes: a whole-call error, or per-item errors beside what succeeded.
class CloudBackend {
public:
    struct Account {
        CloudAccountStatus status = CloudAccountStatus::CouldNotDetermine;
        // The account's user record name, when available.
        QString userRecordName;
        std::optional<CloudError> error;
    };

    struct ZoneFetch {
        QHash<CloudRecordZoneID, CloudRecordZone> zones;
        QHash<CloudItemID, CloudError> itemErrors;
        std::optional<CloudError> error;
    };

    struct ZoneModify {
        QList<CloudRecordZone> saved;
        QList<CloudRecordZoneID> deleted;
        QHash<CloudItemID, CloudError> itemErrors;
        std::optional<CloudError> error;
    };

    struct SubscriptionModify {
        QList<CloudSubscription> saved;
        QStringList deleted;
        QHash<CloudItemID, CloudError> itemErrors;
        std::optional<CloudError> error;
    };

    struct Subscriptions {
        QList<CloudSubscription> subscriptions;
        std::optional<CloudError> error;
    };

    struct RecordModify {
        QList<CloudRecord> saved;
        QList<CloudRecordID> deleted;
        QHash<CloudItemID, CloudError> itemErrors;
        std::optional<CloudError> error;
    };

    struct Deletion {
        CloudRecordID recordID;
        QString recordType;
    };

    // The changes of one zone after a token: the latest version of every
    // record changed since, and the records deleted since (none when there
    // was no token). zoneError is set when the zone can't be read (missing,
    // token refused); token is then the one given.
    struct ZoneChanges {
        QList<CloudRecord> changed;
        QList<Deletion> deleted;
        CloudServerChangeToken token;
        std::optional<CloudError> zoneError;
        std::optional<CloudError> error;
    };

    virtual ~CloudBackend() = default;

    // Runs work on one of the backend's worker threads.
    virtual void submit(std::function<void()> work) = 0;

    virtual Account account() = 0;
    virtual ZoneFetch fetchZones(const QList<CloudRecordZoneID>& zoneIDs) = 0;
    virtual ZoneModify modifyZones(const QList<CloudRecordZone>& save,
                                   const QList<CloudRecordZoneID>& remove) = 0;
    virtual SubscriptionModify modifySubscriptions(const QList<CloudSubscription>& save,
                                                   const QStringList& remove) = 0;
    virtual Subscriptions subscriptions() = 0;
    // Atomic: when one item fails, nothing is written and every other item
    // fails with "batch request failed".
    virtual RecordModify modifyRecords(const QList<CloudRecord>& save,
                                       const QList<CloudRecordID>& remove, bool atomic) = 0;
    virtual ZoneChanges fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                         const CloudServerChangeToken& since) = 0;

    // A watch of changes that other clients make to the account's data; it
    // emits changed() on the calling (GUI) thread. Null when the backend
    // can't be watched.
    virtual std::unique_ptr<class CloudChangeWatch> watchChanges() = 0;

    // A short text naming where the data lives, for console lines.
    virtual QString location() const = 0;
};
