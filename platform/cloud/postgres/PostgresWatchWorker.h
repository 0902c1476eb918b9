#pragma once

#include "platform/cloud/CloudWatchWorker.h"
#include "platform/cloud/postgres/PostgresConnector.h"

#include <QString>

class QSocketNotifier;
class QTimer;
struct pg_conn;

// Listens on the role's channel for the notifications other clients send
// when they change the account's data. A lost connection gives one console
// line and is tried again with growing pauses (1 s up to a minute); getting
// it back counts as a change, since notifications sent meanwhile are gone.
class PostgresWatchWorker : public CloudWatchWorker {
    Q_OBJECT
public:
    PostgresWatchWorker(PostgresConnector connector, QString clientID);
    ~PostgresWatchWorker() override;

    void start() override;

private:
    void connectToServer();
    void readNotifications();
    void lose(const QString& why);

    PostgresConnector m_connector;
    QString m_clientID;
    pg_conn* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
    int m_pauseMs = 1000;
    bool m_hadConnection = false;
    bool m_failing = false;
};
