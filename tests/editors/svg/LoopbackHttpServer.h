#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

// A tiny HTTP server on a free loopback port: every connection is counted,
// every request path noted, and each GET answered with the same body.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QByteArray contentType = "image/svg+xml", QByteArray body = {});

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path) const;
    int connections() const { return m_connections; }
    QStringList paths() const { return m_paths; }

private:
    QTcpServer m_server;
    QByteArray m_contentType;
    QByteArray m_body;
    int m_connections = 0;
    QStringList m_paths;
};
