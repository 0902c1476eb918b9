/*
 * Converts a notification to and from the nested dictionary of a push. userInfo() builds the
 * dictionary and fromRemoteNotificationDictionary() reads it, and both get the kind's key from
 * kindKey(). The kind is therefore stored as the name of a key inside the "ck" map, not as a
 * value.
 */
#include "platform/cloud/CloudNotification.h"

namespace {

// The dictionary keeps the layout of a cloud push: a "ck" entry with the
// container, and under a key for the notification's kind the subscription
// ID; the alert under "aps".
const QString cloudKey = QStringLiteral("ck");
const QString containerKey = QStringLiteral("cid");
const QString subscriptionKey = QStringLiteral("sid");
const QString databaseScopeKey = QStringLiteral("dbs");
const QString queryKind = QStringLiteral("qry");
const QString zoneKind = QStringLiteral("fet");
const QString databaseKind = QStringLiteral("met");
const QString readKind = QStringLiteral("nid-read");

QString kindKey(CloudNotification::Type type)
{
    switch (type) {
    case CloudNotification::Type::Query:
        return queryKind;
    case CloudNotification::Type::RecordZone:
        return zoneKind;
    case CloudNotification::Type::ReadNotification:
        return readKind;
    case CloudNotification::Type::Database:
        return databaseKind;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return databaseKind;
}

} // namespace

CloudNotification::CloudNotification(Type type, QString subscriptionID, QString containerIdentifier,
                                     QString alertBody)
    : m_type(type), m_subscriptionID(std::move(subscriptionID)),
      m_container(std::move(containerIdentifier)), m_alertBody(std::move(alertBody))
{}

std::optional<CloudNotification>
CloudNotification::fromRemoteNotificationDictionary(const QVariantMap& userInfo)
{
    const QVariant cloud = userInfo.value(cloudKey);
    // A missing key gives an invalid QVariant, so this one test turns away both an absent entry
    // and one of another type.
    if (cloud.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap ck = cloud.toMap();
    // The first kind found in this order wins: a dictionary holding maps under both "met" and
    // "qry" is read as a Database notification.
    for (Type type : {Type::Database, Type::RecordZone, Type::Query, Type::ReadNotification}) {
        const QVariant entry = ck.value(kindKey(type));
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant sid = entry.toMap().value(subscriptionKey);
        // A missing level reads as an empty map, so a push without an alert ends in an empty text,
        // not in a failure.
        const QString alert = userInfo.value(QStringLiteral("aps"))
                                  .toMap()
                                  .value(QStringLiteral("alert"))
                                  .toMap()
                                  .value(QStringLiteral("body"))
                                  .toString();
        // An ID that is not a string becomes empty, and the notification is still returned.
        return CloudNotification(type,
                                 sid.typeId() == QMetaType::QString ? sid.toString() : QString(),
                                 ck.value(containerKey).toString(), alert);
    }
    return std::nullopt;
}

QVariantMap CloudNotification::userInfo() const
{
    QVariantMap kind;
    if (!m_subscriptionID.isEmpty())
        kind.insert(subscriptionKey, m_subscriptionID);
    if (m_type == Type::Database)
        kind.insert(databaseScopeKey, 2);
    QVariantMap ck;
    ck.insert(containerKey, m_container);
    // Inserted even when the map is empty, because its key is what tells the kind. A Query with
    // the ID "a" in the container "c" gives {"ck": {"cid": "c", "qry": {"sid": "a"}}}.
    ck.insert(kindKey(m_type), kind);
    QVariantMap info;
    info.insert(cloudKey, ck);
    if (!m_alertBody.isEmpty()) {
        QVariantMap alert;
        alert.insert(QStringLiteral("body"), m_alertBody);
        QVariantMap aps;
        aps.insert(QStringLiteral("alert"), alert);
        info.insert(QStringLiteral("aps"), aps);
    }
    return info;
}
