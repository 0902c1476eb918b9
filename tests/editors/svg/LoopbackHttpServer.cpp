/*
 * Answers HTTP requests from within the test program. The sockets work on the event loop of the
 * server's thread, so a test has to keep that loop running to get an answer out.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QByteArray contentType, QByteArray body)
    : m_contentType(std::move(contentType)), m_body(std::move(body))
{
    // Port 0 lets the system choose a free one, which port() reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                // From "GET /a.svg HTTP/1.1" the second word, "/a.svg", is noted.
                const QList<QByteArray> words = request.left(request.indexOf('\r')).split(' ');
                if (words.size() >= 2)
                    m_paths << QString::fromLatin1(words[1]);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                              "\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                              "\r\nConnection: close\r\n\r\n" + m_body);
                // Closes only once the pending bytes are written.
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}
