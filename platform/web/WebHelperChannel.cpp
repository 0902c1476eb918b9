/*
 * Carries JSON messages as lines on a local socket. send() puts the name among the fields and
 * writes one compact line; readLines() takes whole lines off the socket, removes the name again
 * and emits received(). When the socket disconnects or a bad line comes in, control reaches
 * finish(), where m_finished keeps closed() from being emitted twice.
 */
#include "platform/web/WebHelperChannel.h"

#include "platform/web/WebHelperProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalSocket>

WebHelperChannel::WebHelperChannel(QLocalSocket* socket, QObject* parent)
    : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &WebHelperChannel::readLines);
    connect(m_socket, &QLocalSocket::disconnected, this, &WebHelperChannel::finish);
    // Queued, because the owner can connect to received() and closed() only after this constructor
    // returns; emitted from here, both would be lost.
    if (m_socket->state() != QLocalSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &WebHelperChannel::finish, Qt::QueuedConnection);
    else if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &WebHelperChannel::readLines, Qt::QueuedConnection);
}

WebHelperChannel::~WebHelperChannel()
{
    m_finished = true;
    m_socket->disconnect(this);
}

bool WebHelperChannel::isOpen() const
{
    return !m_finished && m_socket->state() == QLocalSocket::ConnectedState;
}

void WebHelperChannel::send(const QString& name, QJsonObject fields)
{
    if (!isOpen())
        return;
    fields.insert(QLatin1String(WebHelperProtocol::kMessage), name);
    // Compact JSON has no raw line break, as one inside a string is escaped, so the added one
    // marks the message's end.
    m_socket->write(QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
}

void WebHelperChannel::close()
{
    if (m_finished)
        return;
    // What was written leaves first; disconnected() then follows.
    if (m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(1000);
    m_socket->disconnectFromServer();
    if (m_socket->state() == QLocalSocket::UnconnectedState)
        finish();
}

void WebHelperChannel::readLines()
{
    // m_finished is looked at before each line, since a receiver of received() may close the
    // channel.
    while (!m_finished && m_socket->canReadLine()) {
        // The extra byte is for the line break: 1048576 bytes and their line break still pass, a
        // longer line comes back without its end.
        const QByteArray line = m_socket->readLine(kMaxLineBytes + 1);
        if (!line.endsWith('\n')) {
            closeWithProblem(QStringLiteral("a message over %1 bytes").arg(kMaxLineBytes));
            return;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        const QString name =
            document.object().value(QLatin1String(WebHelperProtocol::kMessage)).toString();
        if (error.error != QJsonParseError::NoError || !document.isObject() || name.isEmpty()) {
            closeWithProblem(QStringLiteral("a line that is no message"));
            return;
        }
        QJsonObject fields = document.object();
        fields.remove(QLatin1String(WebHelperProtocol::kMessage));
        Q_EMIT received(name, fields);
    }
    // Also stops a line that keeps growing without a line break, which canReadLine() never
    // reports.
    if (!m_finished && m_socket->bytesAvailable() > kMaxLineBytes)
        closeWithProblem(QStringLiteral("a message over %1 bytes").arg(kMaxLineBytes));
}

void WebHelperChannel::closeWithProblem(const QString& problem)
{
    qWarning().noquote()
        << QStringLiteral("The web helper's channel closed: it carried %1").arg(problem);
    m_socket->abort();
    finish();
}

void WebHelperChannel::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT closed();
}
