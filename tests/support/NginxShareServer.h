#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class ChildProcess;

// nginx with the share server configuration that ships in
// resources/share-server/, on a free loopback port, with its files, logs and
// password file in a private temporary folder (never the system's service).
// WebDAV at http://127.0.0.1:<port>/dav/, links at .../s/.
class NginxShareServer {
public:
    NginxShareServer();
    ~NginxShareServer();
    NginxShareServer(const NginxShareServer&) = delete;
    NginxShareServer& operator=(const NginxShareServer&) = delete;

    // Starts nginx for this user, password and link secret.
    bool start(const QString& user, const QString& password, const QString& linkSecret,
               QString* error);
    void stop();

    int port() const { return m_port; }
    QString davAddress() const;
    QString publicAddress() const;
    // Where the shared files lie on disk.
    QString filesFolder() const;
    // Paths of every file and folder below the files folder, relative, sorted.
    QStringList storedEntries() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ChildProcess> m_nginx;
    int m_port = 0;
};
