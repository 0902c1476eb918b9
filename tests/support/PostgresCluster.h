#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ChildProcess;

// A throw-away PostgreSQL cluster for tests and benchmarks: initdb in a new
// temporary folder, the server on a free loopback port (no Unix socket),
// run as the user "postgres" when the test runs as root. The server dies
// with the test process. The superuser "postgres" logs in from loopback
// without a password; other roles with their password. A database
// "tessarine" exists.
//
// Under CTest, test programs that require the fixture "postgres" share one
// server made once per run (tessarine_test_postgres, the fixture's set-up):
// each of them gets a database of its own, made fresh, and its roles are
// named apart with roleName(); both go when it stops. Run any other way, a
// test program makes its own cluster as before.
class PostgresCluster {
public:
    struct Options {
        // Off for tests (speed); on for benchmarks, as a real server runs.
        bool durable = false;
        // A cluster of its own even under CTest (the run's shared server is
        // never restarted, nor made durable).
        bool ownServer = false;
        // Many for tests (each program's clients at once); PostgreSQL's
        // default, 100, where a benchmark measures what fits a server.
        int maxConnections = 200;
    };

    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // False with the reason when the cluster can't be started.
    bool start(QString* error) { return start(error, Options()); }
    bool start(QString* error, Options options);
    void stop();
    // Stops the server and starts it again on the same port and data (a
    // cluster of its own only); whileStopped (when given) runs in between.
    bool restart(QString* error, const std::function<void()>& whileStopped = {});
    bool isRunning() const;
    // Whether this is a database on the run's shared server.
    bool isShared() const { return m_shared; }

    int port() const { return m_port; }
    QString database() const { return m_database; }
    // A role name of this cluster's own: `name` itself on a cluster of its
    // own, else prefixed so that no other test program's roles meet it.
    QString roleName(const QString& name) const;
    // A connection URI for the role, without a password.
    QString uri(const QString& role) const;

    // Makes a login role with that password (empty: none) that may make
    // its own schema in the database.
    bool createRole(const QString& role, const QString& password, QString* error);
    // Runs SQL as the superuser in the database; rows of the first column.
    bool execAsAdmin(const QString& sql, QString* error, QStringList* rows = nullptr) const;

    // Where the shared server of the CTest run that started this process is
    // announced (its port); empty outside CTest's fixture.
    static QString sharedServerFile(qint64 ctestPid);

private:
    bool startOwn(QString* error);
    bool attachToShared(QString* why);
    bool startServer(QString* error);
    void stopServer();
    bool execIn(const QString& database, const QString& sql, QString* error,
                QStringList* rows = nullptr) const;

    QString m_bin;
    QString m_root;
    QString m_data;
    QString m_database = QStringLiteral("tessarine");
    int m_port = 0;
    bool m_asPostgres = false;
    bool m_shared = false;
    QStringList m_roles;
    Options m_options;
    std::unique_ptr<ChildProcess> m_server;
};
