#include "BusyMachine.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <cerrno>
#include <unistd.h>

namespace {

// This process and every process started from it, by way of any number of
// others (the daemons a bus starts among them).
QList<pid_t> sessionProcesses()
{
    QHash<pid_t, QList<pid_t>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (nameEnd < 0 || fields.size() < 2)
            continue;
        children[pid_t(fields.at(1).toInt())] << pid;
    }
    QList<pid_t> session{::getpid()};
    for (qsizetype i = 0; i < session.size(); ++i)
        session << children.value(session.at(i));
    return session;
}

// Puts every thread of the session's processes on these processors.
bool moveSession(const cpu_set_t& processors)
{
    bool moved = true;
    for (pid_t pid : sessionProcesses()) {
        const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& thread : threads) {
            // A thread that has ended meanwhile has nowhere to go.
            if (::sched_setaffinity(pid_t(thread.toInt()), sizeof processors, &processors) != 0 &&
                errno != ESRCH)
                moved = false;
        }
    }
    return moved;
}

} // namespace

BusyMachine::BusyMachine(int spinners)
{
    CPU_ZERO(&m_allowed);
    if (::sched_getaffinity(0, sizeof m_allowed, &m_allowed) != 0)
        return;
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &m_allowed))
            last = cpu;
    if (last < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    m_busy = moveSession(one);
    // Started from this process, the spinners run where it does.
    for (int i = 0; i < spinners && m_busy; ++i) {
        auto spinner = std::make_unique<ChildProcess>();
        m_busy = spinner->start({"sh", "-c", "while :; do :; done"});
        m_spinners.push_back(std::move(spinner));
    }
    if (!m_busy)
        end();
}

BusyMachine::~BusyMachine()
{
    end();
}

void BusyMachine::end()
{
    m_spinners.clear();
    moveSession(m_allowed);
    m_busy = false;
}
