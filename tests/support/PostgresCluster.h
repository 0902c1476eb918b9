#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ChildProcess;

// A throw-away PostgreSQL cluster for tests and benchmarks: initdb in a new
// temporary folder, the server on a free loopback port (no Unix socket),
// run as the user "postgres" when the test runs as root. The server dies
// with the test process. The superuser "postgres" logs in from loopback
// without a password; other roles with their password. A database
// "tessarine" exists.
class PostgresCluster {
public:
    struct Options {
        // Off for tests (speed); on for benchmarks, as a real server runs.
        bool durable = false;
    };

    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // False with the reason when the cluster can't be started.
    bool start(QString* error) { return start(error, Options()); }
    bool start(QString* error, Options options);
    void stop();
    // Stops the server and starts it again on the same port and data.
    bool restart(QString* error);
    bool isRunning() const;

    int port() const { return m_port; }
    QString database() const { return QStringLiteral("tessarine"); }
    // A connection URI for the role, without a password.
    QString uri(const QString& role) const;

    // Makes a login role with that password (empty: none) that may make
    // its own schema in the database.
    bool createRole(const QString& role, const QString& password, QString* error);
    // Runs SQL as the superuser in the database; rows of the first column.
    bool execAsAdmin(const QString& sql, QString* error, QStringList* rows = nullptr) const;

private:
    bool startServer(QString* error);
    void stopServer();

    QString m_bin;
    QString m_root;
    QString m_data;
    int m_port = 0;
    bool m_asPostgres = false;
    Options m_options;
    std::unique_ptr<ChildProcess> m_server;
};
