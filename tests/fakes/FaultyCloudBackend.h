#pragma once

#include "platform/cloud/CloudBackend.h"

#include <QHash>
#include <QMutex>

// A cloud backend that passes every call to a real one (the embedded file in
// most tests) unless a failure was asked for that kind of call: then the
// call fails with the given error, as many times as asked, without reaching
// the real backend.
class FaultyCloudBackend : public CloudBackend {
public:
    enum class Call {
        Account,
        FetchZones,
        ModifyZones,
        ModifySubscriptions,
        ModifyRecords,
        FetchZoneChanges
    };

    explicit FaultyCloudBackend(std::shared_ptr<CloudBackend> real);

    void failNext(Call call, const CloudError& error, int times = 1);
    // How many calls of that kind reached this object (failed or passed).
    int calls(Call call) const;

    void submit(std::function<void()> work) override;
    Account account() override;
    ZoneFetch fetchZones(const QList<CloudRecordZoneID>& zoneIDs) override;
    ZoneModify modifyZones(const QList<CloudRecordZone>& save,
                           const QList<CloudRecordZoneID>& remove) override;
    SubscriptionModify modifySubscriptions(const QList<CloudSubscription>& save,
                                           const QStringList& remove) override;
    Subscriptions subscriptions() override;
    RecordModify modifyRecords(const QList<CloudRecord>& save, const QList<CloudRecordID>& remove,
                               bool atomic) override;
    ZoneChanges fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                 const CloudServerChangeToken& since) override;
    std::unique_ptr<CloudChangeWatch> watchChanges() override;
    QString location() const override;

private:
    std::optional<CloudError> take(Call call);

    std::shared_ptr<CloudBackend> m_real;
    mutable QMutex m_mutex;
    QHash<int, std::pair<CloudError, int>> m_failures;
    QHash<int, int> m_calls;
};
