/*
 * Runs a Python script as a child process and exchanges lines with it: a command is written, then
 * the next line of output is read and parsed. Nothing in a reply names its command, so the two are
 * matched by order alone. All waits block the caller and need no event loop.
 */
#include "GtkScript.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>

GtkScript::GtkScript(const QString& script, const QStringList& arguments, bool accessible)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    // A value inherited from the test's own environment would keep the bridge off, so it is
    // removed and not just left unset.
    if (accessible)
        environment.remove(QStringLiteral("NO_AT_BRIDGE"));
    else
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    // Python's error messages go straight to the test's stderr, which leaves stdout to the
    // replies.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + arguments);
    m_process.waitForStarted(10000);
}

GtkScript::~GtkScript()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    // A program that does not react to "quit" within 5 seconds is killed, so that it does not
    // outlive the test.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QJsonObject GtkScript::ask(const QByteArray& command)
{
    if (m_process.state() != QProcess::Running)
        return {};
    m_process.write(command);
    m_process.waitForBytesWritten(2000);
    return readReply(10000);
}

QJsonObject GtkScript::readReply(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Checked before the deadline and the state, so a line already received is returned even when
    // the program has ended.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            std::fprintf(stderr, "%s\n", qPrintable(whyNoReply(timeoutMs)));
            return {};
        }
        // Data may arrive without a full line, so the loop looks again after each wait. With 250
        // ms and a silent program it waits 200 ms, then 50 ms.
        m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
    }
    return QJsonDocument::fromJson(m_process.readLine()).object();
}

QString GtkScript::whyNoReply(int timeoutMs) const
{
    const QString name = m_process.arguments().value(0);
    if (m_process.state() == QProcess::Running)
        return QStringLiteral("%1 gave no answer within %2 ms").arg(name).arg(timeoutMs);
    // Comes before the exit status, which means something only for a process that ran.
    if (m_process.error() == QProcess::FailedToStart)
        return QStringLiteral("%1 did not start: %2").arg(name, m_process.errorString());
    if (m_process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("%1 was ended by signal %2").arg(name).arg(m_process.exitCode());
    return QStringLiteral("%1 ended with status %2").arg(name).arg(m_process.exitCode());
}
