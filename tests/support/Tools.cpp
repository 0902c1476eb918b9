/*
 * Runs outside programs through QProcess and lets a test wait on a condition while its own Qt
 * events are still handled. Input is written once the program is up, then its standard input is
 * closed.
 */
#include "Tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input,
                   int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // A program that didn't start leaves the defaults: exitCode -1, finished false.
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!input.isEmpty())
        process.write(input);
    // Tools that read standard input to its end would otherwise wait forever.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    // A crash or kill gives -1; output written before it is still collected.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QProcess* startTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    auto* process = new QProcess;
    process->start(program, arguments);
    process->waitForStarted(10000);
    if (!input.isEmpty())
        process->write(input);
    process->closeWriteChannel();
    return process;
}

bool waitFor(const std::function<bool()>& predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (predicate())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // One last look, so a timeout of 0 still tests the predicate once.
    return predicate();
}

QString builtProgram(const QString& name)
{
    return QStringLiteral(TESSARINE_BINARY_DIR) + QLatin1Char('/') + name;
}
