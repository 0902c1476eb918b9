/*
 * Reads the process's files in /proc afresh on each call and keeps nothing between calls; a file
 * that can't be opened comes back empty, which the readers turn into -1.
 */
#include "ProcessUsage.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

#include <unistd.h>

namespace {

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

namespace ProcessUsage {

qint64 statusKb(qint64 pid, const char* field)
{
    for (const QByteArray& line : procFile(pid, "status").split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

double cpuSeconds(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    // The command name in parentheses may itself hold spaces or a ')', so counting starts after
    // the last one: index 0 is the state, 11 and 12 the user and system time in clock ticks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

void waitUntilQuiet(qint64 pid, int timeoutMs)
{
    constexpr int kSliceMs = 500;
    double before = cpuSeconds(pid);
    for (int waited = 0; waited < timeoutMs; waited += kSliceMs) {
        QThread::msleep(kSliceMs);
        const double now = cpuSeconds(pid);
        // A twentieth of a CPU over 0.5 s is 0.025 s. A negative reading ends the wait too.
        if (now < 0 || now - before < 0.025)
            return;
        before = now;
    }
}

} // namespace ProcessUsage
