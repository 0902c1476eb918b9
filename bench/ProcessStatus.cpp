#include "bench/ProcessStatus.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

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
