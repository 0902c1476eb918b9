#pragma once

#include <QString>

// A standing request to be told of changes: a database subscription asks
// for a push whenever anything in the database changes. The notification
// info says what the push shows (its alert body, whether it badges).
class CloudSubscription {
public:
    enum class Type { Query = 1, RecordZone = 2, Database = 3 };

    struct NotificationInfo {
        QString alertBody;
        bool shouldBadge = false;
        friend bool operator==(const NotificationInfo&, const NotificationInfo&) = default;
    };

    CloudSubscription() = default;
    // A database subscription.
    explicit CloudSubscription(QString subscriptionID) : m_subscriptionID(std::move(subscriptionID))
    {}

    QString subscriptionID() const { return m_subscriptionID; }
    Type subscriptionType() const { return m_type; }
    NotificationInfo notificationInfo() const { return m_info; }
    void setNotificationInfo(const NotificationInfo& info) { m_info = info; }

    friend bool operator==(const CloudSubscription&, const CloudSubscription&) = default;

private:
    QString m_subscriptionID;
    Type m_type = Type::Database;
    NotificationInfo m_info;
};
