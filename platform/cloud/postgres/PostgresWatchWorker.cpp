/*
 * Keeps one connection open for LISTEN and emits found() when another client's notification
 * arrives. start() makes the retry timer and the first attempt; connectToServer() ends either with
 * a socket notifier that leads to readNotifications(), or with the timer set to call it again.
 * lose() goes from the first state back to the second, so notifier and timer take turns. The steps
 * follow one another in one thread's event loop, so the members have no lock.
 */
#include "platform/cloud/postgres/PostgresWatchWorker.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>

namespace {

constexpr int firstPauseMs = 1000;
constexpr int longestPauseMs = 60000;

} // namespace

PostgresWatchWorker::PostgresWatchWorker(PostgresConnector connector, QString clientID)
    : m_connector(std::move(connector)), m_clientID(std::move(clientID))
{}

PostgresWatchWorker::~PostgresWatchWorker()
{
    // Goes before PQfinish(), which closes the socket the notifier watches.
    delete m_notifier;
    if (m_connection)
        PQfinish(m_connection);
}

void PostgresWatchWorker::start()
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &PostgresWatchWorker::connectToServer);
    connectToServer();
}

void PostgresWatchWorker::connectToServer()
{
    CloudError error;
    m_connection = m_connector.connect(&error);
    QString role;
    bool listening = false;
    if (m_connection) {
        // Asks the server which role the session has, as the channel name is built from it.
        PGresult* result = PQexec(m_connection, "SELECT current_user");
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            role = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
        const QByteArray channel = PostgresConnector::channelFor(role).toUtf8();
        // The channel name has a colon and whatever the role contains, so LISTEN needs it quoted.
        char* quoted =
            PQescapeIdentifier(m_connection, channel.constData(), size_t(channel.size()));
        if (!role.isEmpty() && quoted) {
            const QByteArray listen = QByteArray("LISTEN ") + quoted;
            result = PQexec(m_connection, listen.constData());
            listening = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        PQfreemem(quoted);
        // A connection that can't listen is of no use here: it is closed and handled like a failed
        // attempt. Its message is read first, as PQfinish() frees it.
        if (!listening) {
            error = CloudError(CloudErrorCode::NetworkFailure,
                               QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
            PQfinish(m_connection);
            m_connection = nullptr;
        }
    }
    if (!m_connection) {
        // Only the first failure in a row is printed.
        if (!m_failing)
            qWarning().noquote() << QStringLiteral("Cloud: no pushes from %1 (%2); trying again "
                                                   "with growing pauses")
                                        .arg(m_connector.location(), error.message());
        m_failing = true;
        m_retry->start(m_pauseMs);
        // Doubled after use: failures in a row wait 1, 2, 4, 8, 16, 32 and then 60 seconds. A
        // success sets it back to 1.
        m_pauseMs = qMin(m_pauseMs * 2, longestPauseMs);
        return;
    }
    PQsetnonblocking(m_connection, 1);
    m_notifier = new QSocketNotifier(qintptr(PQsocket(m_connection)), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PostgresWatchWorker::readNotifications);
    m_pauseMs = firstPauseMs;
    // Worked out before the flags change below. A first attempt that succeeds is no news; one that
    // succeeds after failures is.
    const bool again = m_hadConnection || m_failing;
    if (m_failing)
        qWarning().noquote()
            << QStringLiteral("Cloud: pushes from %1 come again").arg(m_connector.location());
    m_failing = false;
    m_hadConnection = true;
    // Whatever was sent while the connection was down is lost: treat the
    // new connection as news.
    if (again)
        Q_EMIT found();
}

void PostgresWatchWorker::readNotifications()
{
    if (!PQconsumeInput(m_connection) || PQstatus(m_connection) != CONNECTION_OK)
        return lose(QString::fromUtf8(PQerrorMessage(m_connection)).trimmed());
    bool foreign = false;
    // Empties the queue even after a foreign entry, since what libpq has already read won't wake
    // the notifier again. A burst gives one found(); notifications that carry this client's own ID
    // give none.
    while (PGnotify* notification = PQnotifies(m_connection)) {
        foreign = foreign || QString::fromUtf8(notification->extra) != m_clientID;
        PQfreemem(notification);
    }
    if (foreign)
        Q_EMIT found();
}

void PostgresWatchWorker::lose(const QString& why)
{
    qWarning().noquote() << QStringLiteral("Cloud: the push connection to %1 was lost (%2); "
                                           "trying again with growing pauses")
                                .arg(m_connector.location(), why);
    m_failing = true;
    // This runs from the notifier's own signal: it goes once that is done.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    // The notifier is disabled by now, so it doesn't watch a closed socket until its deletion.
    PQfinish(m_connection);
    m_connection = nullptr;
    m_retry->start(m_pauseMs);
    m_pauseMs = qMin(m_pauseMs * 2, longestPauseMs);
}
