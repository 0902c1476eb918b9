/*
 * Gives the drive tests their own view of archives and HTTP. Archives are read by a separate
 * Python process that prints one JSON array, which is then turned into entries. Requests run on a
 * local event loop until the reply finishes or 20 seconds pass. The server answers from socket
 * signals, so its thread needs a running event loop.
 */
#include "DriveTestSupport.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

QList<ZipEntry> zipEntries(const QString& zipPath, QString* error)
{
    QProcess python;
    // The link flag comes from the Unix mode in the upper 16 bits of the external attributes.
    // Content travels as base64 because JSON cannot carry raw bytes.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import base64,json,stat,sys,zipfile\n"
                        "z=zipfile.ZipFile(sys.argv[1])\n"
                        "out=[]\n"
                        "for i in z.infolist():\n"
                        "  link=stat.S_ISLNK(i.external_attr>>16)\n"
                        "  out.append({'name':i.filename,'size':i.file_size,'link':link,"
                        "'target':z.read(i).decode() if link else '',"
                        "'content':base64.b64encode(z.read(i)).decode() if i.file_size<=1<<20 "
                        "else ''})\n"
                        "print(json.dumps(out))\n"),
         zipPath});
    python.waitForFinished(600000);
    if (python.exitCode() != 0 && error)
        *error = QString::fromUtf8(python.readAllStandardError());
    QList<ZipEntry> entries;
    // Output that is no JSON array, such as none after a Python exception, parses to an empty
    // array, so the result is an empty list.
    for (const QJsonValue& value :
         QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        const QJsonObject o = value.toObject();
        // A double holds whole numbers exactly up to 2^53, so a size past 4 GB arrives unrounded.
        entries.append(
            {o[QStringLiteral("name")].toString(), qint64(o[QStringLiteral("size")].toDouble()),
             o[QStringLiteral("link")].toBool(), o[QStringLiteral("target")].toString(),
             QByteArray::fromBase64(o[QStringLiteral("content")].toString().toLatin1())});
    }
    return entries;
}

int fetch(const QUrl& url, QByteArray* body)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // A reply that has already finished emits no further signal, and the loop would then run until
    // the timer.
    if (!reply->isFinished())
        loop.exec();
    if (body)
        *body = reply->readAll();
    // Without an HTTP answer the attribute is invalid and converts to 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

FixedAnswerServer::FixedAnswerServer(int status) : m_status(status)
{
    // Port 0 lets the system choose a free port, which address() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                // Only the first chunk on a connection is answered and counted, so a request
                // arriving in pieces counts once. With status 0 the data is dropped and the
                // connection stays open.
                if (m_status == 0 || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                ++requests;
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                              " Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
}

QString FixedAnswerServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/dav/").arg(serverPort());
}
