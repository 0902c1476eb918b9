/*
 * Runs a private nginx from the shipped configuration template and tells callers its addresses and
 * stored files. start() picks a port, fills in the template, writes the password file and the main
 * configuration into the temporary folder, launches nginx and polls until the port accepts a
 * connection. The addresses are built from the port chosen there, so they are of use only after
 * start() has succeeded. stop() ends the process but leaves the folder, so the stored files can
 * still be listed afterwards.
 */
#include "NginxShareServer.h"

#include "ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Port 0 lets the system choose a free port. The probe closes on return, which leaves the port for
// nginx to bind; 0 means that listening failed.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Only a TCP connection is tried, for at most 200 ms; no HTTP request is sent.
bool answers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

} // namespace

NginxShareServer::NginxShareServer() = default;

NginxShareServer::~NginxShareServer()
{
    stop();
}

QString NginxShareServer::davAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/dav/").arg(m_port);
}

QString NginxShareServer::publicAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/s/").arg(m_port);
}

QString NginxShareServer::filesFolder() const
{
    return m_dir.filePath(QStringLiteral("files"));
}

QStringList NginxShareServer::storedEntries() const
{
    QStringList entries;
    QDirIterator it(filesFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(filesFolder()).relativeFilePath(it.next()));
    // The iterator promises no order, so sorting lets callers compare the list directly.
    entries.sort();
    return entries;
}

bool NginxShareServer::start(const QString& user, const QString& password,
                             const QString& linkSecret, QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    QDir root(m_dir.path());
    for (const char* folder : {"files", "temp", "logs"})
        root.mkpath(QString::fromLatin1(folder));
    // Chosen before the template is filled in, because the port becomes part of the listen
    // address.
    m_port = freeLoopbackPort();

    QFile shipped(QStringLiteral(TESSARINE_SHARE_SERVER_CONF));
    if (!shipped.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(shipped.fileName());
        return false;
    }
    QString server = QString::fromUtf8(shipped.readAll());
    // The link secret goes in last, so text in it that looks like another placeholder is left as
    // it is.
    server.replace(QStringLiteral("@LISTEN@"), QStringLiteral("127.0.0.1:%1").arg(m_port))
        .replace(QStringLiteral("@FILES@"), root.filePath(QStringLiteral("files")))
        .replace(QStringLiteral("@TEMP@"), root.filePath(QStringLiteral("temp")))
        .replace(QStringLiteral("@HTPASSWD@"), root.filePath(QStringLiteral("htpasswd")))
        .replace(QStringLiteral("@LINK_SECRET@"), linkSecret);

    QFile passwords(root.filePath(QStringLiteral("htpasswd")));
    if (!passwords.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the password file");
        return false;
    }
    // The {SHA} scheme of htpasswd files wants the raw 20-byte digest in Base64 (28 characters),
    // not in hexadecimal.
    passwords.write(
        user.toUtf8() + ":{SHA}" +
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toBase64() + "\n");
    passwords.close();

    // As root, the workers would otherwise become "nobody" and could not
    // write into this user's temporary folder.
    const passwd* self = ::getpwuid(::geteuid());
    const QString userLine =
        ::geteuid() == 0 && self
            ? QStringLiteral("user %1;\n").arg(QString::fromUtf8(self->pw_name))
            : QString();
    const QString logs = root.filePath(QStringLiteral("logs"));
    const QString temp = root.filePath(QStringLiteral("temp"));
    // "daemon off" keeps nginx in the process that was launched, so isRunning() and stop() act on
    // the real master. The three texts are filled in by one arg() call: a chain of calls would
    // also replace any %1 or %2 inside the inserted server text.
    const QString main =
        userLine + QStringLiteral("daemon off;\npid %1/nginx.pid;\nerror_log %1/error.log info;\n"
                                  "worker_processes 2;\nevents { worker_connections 64; }\n"
                                  "http {\n  access_log %1/access.log;\n"
                                  "  proxy_temp_path %2/proxy; fastcgi_temp_path %2/fastcgi;\n"
                                  "  uwsgi_temp_path %2/uwsgi; scgi_temp_path %2/scgi;\n"
                                  "  include /etc/nginx/mime.types;\n%3\n}\n")
                       .arg(logs, temp, server);
    QFile config(root.filePath(QStringLiteral("nginx.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write nginx.conf");
        return false;
    }
    config.write(main.toUtf8());
    config.close();

    m_nginx = std::make_unique<ChildProcess>();
    // -e names the log for messages that come before the configuration's own error_log is in
    // force; a failed start quotes this file.
    const std::vector<std::string> argv{
        "/usr/sbin/nginx",
        "-p",
        m_dir.path().toStdString(),
        "-e",
        QString(logs + QStringLiteral("/startup.log")).toStdString(),
        "-c",
        config.fileName().toStdString()};
    if (!m_nginx->start(argv)) {
        *error = QStringLiteral("nginx could not be started (is it installed?)");
        return false;
    }
    // A refused connection returns quickly, so this is about 5 seconds of waiting in the usual
    // case and up to 25 if every try uses its full 200 ms. If nginx exits, for instance over a
    // configuration error, the loop ends early.
    for (int i = 0; i < 100; ++i) {
        if (answers(m_port))
            return true;
        if (!m_nginx->isRunning())
            break;
        QThread::msleep(50);
    }
    QFile log(logs + QStringLiteral("/startup.log"));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("nginx did not answer on port %1: %2")
                 .arg(m_port)
                 .arg(QString::fromUtf8(log.readAll()));
    stop();
    return false;
}

void NginxShareServer::stop()
{
    if (m_nginx) {
        m_nginx->stop();
        m_nginx.reset();
    }
}
