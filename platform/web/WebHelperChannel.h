#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalSocket;

// One end of the channel between the program and its web helper: JSON
// objects, one a line, on a local socket. A line longer than kMaxLineBytes,
// or one that is not a JSON object with a "message" name, closes the channel
// after one console line: the other end doesn't speak this protocol.
class WebHelperChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxLineBytes = 1 << 20;

    // Takes the connected socket over.
    explicit WebHelperChannel(QLocalSocket* socket, QObject* parent = nullptr);
    ~WebHelperChannel() override;

    bool isOpen() const;
    // Sends `fields` as the message `name`; nothing once closed.
    void send(const QString& name, QJsonObject fields = {});
    // Closes the channel after what was sent has gone; closed() follows.
    void close();

Q_SIGNALS:
    void received(const QString& name, const QJsonObject& fields);
    // The other end went or the channel was closed; emitted once.
    void closed();

private:
    void readLines();
    void closeWithProblem(const QString& problem);
    void finish();

    QLocalSocket* m_socket;
    bool m_finished = false;
};
