#include "GtkEntry.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>

GtkEntry::GtkEntry(const QString& className, const QString& initialText)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TESSARINE_GTK_ENTRY_SCRIPT), QStringLiteral("--class-name"),
                     className, QStringLiteral("--text"), initialText});
    m_process.waitForStarted(10000);
}

GtkEntry::~GtkEntry()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool GtkEntry::waitUntilReady(int timeoutMs)
{
    return readReply(timeoutMs).value(QStringLiteral("ready")).toBool();
}

QString GtkEntry::text()
{
    return ask("text\n").value(QStringLiteral("text")).toString();
}

QStringList GtkEntry::keys()
{
    QStringList keys;
    for (const QJsonValue& key : ask("keys\n").value(QStringLiteral("keys")).toArray())
        keys << key.toString();
    return keys;
}

bool GtkEntry::copy(const QJsonObject& data)
{
    return ask("copy " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n")
        .value(QStringLiteral("copied"))
        .toBool();
}

QJsonObject GtkEntry::ask(const QByteArray& command)
{
    if (m_process.state() != QProcess::Running)
        return {};
    m_process.write(command);
    m_process.waitForBytesWritten(2000);
    return readReply(10000);
}

QJsonObject GtkEntry::readReply(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
    }
    return QJsonDocument::fromJson(m_process.readLine()).object();
}
