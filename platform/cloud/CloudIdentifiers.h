#pragma once

#include <QHash>
#include <QString>

// The names that address things in a cloud database: a record zone (its name
// and owner), a record (its name inside a zone), and the key of one item's
// error in a partial failure (a record, a zone or a subscription).

// The owner name that stands for the signed-in account in a private database.
inline constexpr QLatin1StringView CloudDefaultOwnerName{"__defaultOwner__"};

class CloudRecordZoneID {
public:
    CloudRecordZoneID() = default;
    explicit CloudRecordZoneID(QString zoneName, QString ownerName = QString(CloudDefaultOwnerName))
        : m_zoneName(std::move(zoneName)), m_ownerName(std::move(ownerName))
    {}

    QString zoneName() const { return m_zoneName; }
    QString ownerName() const { return m_ownerName; }
    bool isNull() const { return m_zoneName.isEmpty(); }

    friend bool operator==(const CloudRecordZoneID&, const CloudRecordZoneID&) = default;

private:
    QString m_zoneName;
    QString m_ownerName;
};

inline size_t qHash(const CloudRecordZoneID& id, size_t seed = 0)
{
    return qHashMulti(seed, id.zoneName(), id.ownerName());
}

class CloudRecordID {
public:
    CloudRecordID() = default;
    CloudRecordID(QString recordName, CloudRecordZoneID zoneID)
        : m_recordName(std::move(recordName)), m_zoneID(std::move(zoneID))
    {}

    QString recordName() const { return m_recordName; }
    CloudRecordZoneID zoneID() const { return m_zoneID; }
    bool isNull() const { return m_recordName.isEmpty(); }

    friend bool operator==(const CloudRecordID&, const CloudRecordID&) = default;

private:
    QString m_recordName;
    CloudRecordZoneID m_zoneID;
};

inline size_t qHash(const CloudRecordID& id, size_t seed = 0)
{
    return qHashMulti(seed, id.recordName(), id.zoneID());
}

// The key of one entry of a partial failure's per-item errors.
class CloudItemID {
public:
    enum class Kind { Record, Zone, Subscription };

    CloudItemID(const CloudRecordID& record) : m_kind(Kind::Record), m_record(record) {}
    CloudItemID(const CloudRecordZoneID& zone) : m_kind(Kind::Zone), m_record(QString(), zone) {}
    static CloudItemID subscription(const QString& subscriptionID)
    {
        CloudItemID item{CloudRecordZoneID()};
        item.m_kind = Kind::Subscription;
        item.m_subscriptionID = subscriptionID;
        return item;
    }

    Kind kind() const { return m_kind; }
    CloudRecordID recordID() const { return m_record; }
    CloudRecordZoneID zoneID() const { return m_record.zoneID(); }
    QString subscriptionID() const { return m_subscriptionID; }

    friend bool operator==(const CloudItemID&, const CloudItemID&) = default;

private:
    Kind m_kind;
    CloudRecordID m_record;
    QString m_subscriptionID;
};

inline size_t qHash(const CloudItemID& id, size_t seed = 0)
{
    return qHashMulti(seed, int(id.kind()), id.recordID(), id.subscriptionID());
}
