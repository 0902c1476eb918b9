/*
 * Turns the text files the kernel keeps under /proc into numbers for the benchmarks. Each function
 * opens its files afresh and keeps nothing between calls, so two calls give two moments and the
 * caller takes the difference. Numbers are cut out of the text by a prefix, a colon or a position
 * between spaces. What can't be read comes back as -1 or an empty table, which keeps it apart from
 * a measured zero.
 */
#include "bench/ProcessStatus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace {

// Gives the same empty result for a file that can't be opened and for one without content, so
// callers need one test for both.
QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// The field is matched as a prefix and its length is cut off, so it has to include the colon.
// "VmRSS:    5120 kB" leaves "5120 kB" after trimming, and the part before the space gives 5120.
qint64 processStatusKb(const char* field, qint64 pid)
{
    QFile status(pid >= 0 ? QStringLiteral("/proc/%1/status").arg(pid)
                          : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

ProcessMemory processMemory(qint64 pid)
{
    const QByteArray text = readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    ProcessMemory memory;
    if (text.isEmpty())
        return memory;
    qint64 privateKb = 0;
    // Tells a private total of 0 from a file without private lines, where ussKb stays -1.
    bool anyPrivate = false;
    for (const QByteArray& line : text.split('\n')) {
        // The heading line with the address range has a colon too, in its device number, but what
        // stands before it matches no name below.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon);
        const qint64 kb = line.mid(colon + 1).trimmed().split(' ').front().toLongLong();
        if (name == "Rss")
            memory.rssKb = kb;
        else if (name == "Pss")
            memory.pssKb = kb;
        else if (name == "Private_Clean" || name == "Private_Dirty") {
            // Clean and dirty pages add up: 300 and 1200 kB give a ussKb of 1500.
            privateKb += kb;
            anyPrivate = true;
            if (name == "Private_Dirty")
                memory.privateDirtyKb = kb;
        }
    }
    if (anyPrivate)
        memory.ussKb = privateKb;
    return memory;
}

// A program's name may itself contain spaces and brackets, so the fields are counted from the last
// closing bracket.
double processCpuSeconds(qint64 pid)
{
    const QByteArray text = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (text.isEmpty())
        return -1;
    // After "pid (name) ": state is field 0, utime 11, stime 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // The kernel counts in clock ticks: 250 user and 50 system ticks at 100 per second are 3.0
    // seconds.
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
}

QHash<qint64, qint64> threadTimeslices(qint64 pid)
{
    QHash<qint64, qint64> counts;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> fields =
            readProcFile(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"))
                .trimmed()
                .split(' ');
        // A thread that ended between the listing and the read is left out.
        if (fields.size() >= 3)
            counts.insert(thread.toLongLong(), fields.at(2).toLongLong());
    }
    return counts;
}

int processThreads(qint64 pid)
{
    const QStringList threads =
        QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A living process has at least its main thread listed, so an empty list means it could not be
    // read.
    return threads.isEmpty() ? -1 : int(threads.size());
}
