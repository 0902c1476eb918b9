/*
 * Listens on a loopback port, gathers each connection's bytes until an HTTP head is complete, then
 * notes the path and sends the response registered for it. It works through signals and timers, so
 * the thread that owns it must run an event loop. A path must be given to serve() before its
 * request arrives, or the client gets a 404.
 */
#include "LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    // Port 0 makes the system pick a free port; url() reads the chosen one back.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // A head may arrive in several pieces, so the buffer is shared with the handler and
            // outlives this pass of the loop.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->contains("\r\n\r\n")) {
                    const QByteArray request = *buffer;
                    buffer->clear();
                    answer(socket, request);
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

void LoopbackHttpServer::serve(const QString& path, const Response& response)
{
    m_responses.insert(path, response);
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QByteArray& request)
{
    // "GET /a?b=1 HTTP/1.1" splits into three parts, and the second, "/a?b=1", is the path.
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = firstLine.size() > 1 ? QString::fromUtf8(firstLine.at(1)) : QString();
    requests << path;
    // A path served without its query answers every query.
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    // The exact path wins: "/a?b=1" is looked up first, then "/a", then the 404 is used.
    const Response response = m_responses.value(
        path,
        m_responses.value(bare, Response{404, "text/plain", "not found", {}, 0, false, false}));
    if (response.neverAnswer)
        return;
    // The client may hang up during the delay, which deletes the socket; the guard is then null.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(response.delayMs, this, [guard, response] {
        if (!guard)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        head += "Content-Type: " + response.contentType + "\r\n";
        if (!response.location.isEmpty())
            head += "Location: " + response.location + "\r\n";
        // Without a length, the client takes the closing of the connection as the end of the body.
        if (!response.omitLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guard->write(head);
        guard->write(response.body);
        guard->flush();
        guard->disconnectFromHost();
    });
}
