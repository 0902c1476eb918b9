#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// A push as the application receives it: a dictionary that names the
// subscription that caused it and what kind of subscription that is. The
// cloud layer makes the dictionary (userInfo()); the receiver turns it back
// into a notification.
class CloudNotification {
public:
    enum class Type { Query = 1, RecordZone = 2, ReadNotification = 3, Database = 4 };

    CloudNotification(Type type, QString subscriptionID, QString containerIdentifier = {},
                      QString alertBody = {});

    // The notification a push dictionary stands for; nothing when it is not
    // a cloud push.
    static std::optional<CloudNotification>
    fromRemoteNotificationDictionary(const QVariantMap& userInfo);

    Type notificationType() const { return m_type; }
    // Empty when the push names none.
    QString subscriptionID() const { return m_subscriptionID; }
    QString containerIdentifier() const { return m_container; }
    QString alertBody() const { return m_alertBody; }

    // The push dictionary of this notification.
    QVariantMap userInfo() const;

private:
    Type m_type;
    QString m_subscriptionID;
    QString m_container;
    QString m_alertBody;
};
