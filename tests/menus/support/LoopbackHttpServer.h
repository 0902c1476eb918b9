#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests: each path answers with a
// canned response, sent whole, slowly, or never.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QByteArray location; // a redirect's target
        int delayMs = 0;     // before anything is sent
        bool neverAnswer = false;
        bool omitLength = false; // no Content-Length (the body just flows)
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // A path with a query answers that request only; one without answers it
    // with any query.
    void serve(const QString& path, const Response& response);
    QUrl url(const QString& path) const;
    // Requests received, by path, in order.
    QStringList requests;

private:
    void answer(QTcpSocket* socket, const QByteArray& request);

    QTcpServer* m_server;
    QHash<QString, Response> m_responses;
};
