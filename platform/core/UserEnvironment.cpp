/*
 * Remembers what each variable held before the program first overrode it, and rebuilds the user's
 * environment from that record for child processes. setOwnVariable() fills the list, and
 * startDetached() gets the restored environment through environment(). One mutex guards the list.
 */
#include "platform/core/UserEnvironment.h"

#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

#include <algorithm>

namespace UserEnvironment {

namespace {

// What the program changed in its environment: the environment itself is
// the process's, and so is this record of it.
QMutex g_lock;
QList<OwnVariable> g_own;

} // namespace

void setOwnVariable(const char* name, const QByteArray& value)
{
    QMutexLocker locked(&g_lock);
    const QByteArray key(name);
    const bool known = std::any_of(g_own.cbegin(), g_own.cend(),
                                   [&key](const OwnVariable& own) { return own.name == key; });
    // Only the first call records: if the user had A and the program sets B then C, the record
    // must stay A, not become B.
    if (!known) {
        OwnVariable own{key, std::nullopt};
        // A variable set to an empty string is kept as a value; an unset one stays nullopt and is
        // removed again in environment().
        if (qEnvironmentVariableIsSet(name))
            own.userValue = qgetenv(name);
        g_own.append(own);
    }
    qputenv(name, value);
}

QList<OwnVariable> ownVariables()
{
    QMutexLocker locked(&g_lock);
    return g_own;
}

QProcessEnvironment environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const OwnVariable& own : ownVariables()) {
        const QString name = QString::fromLocal8Bit(own.name);
        if (own.userValue)
            environment.insert(name, QString::fromLocal8Bit(*own.userValue));
        else
            environment.remove(name);
    }
    return environment;
}

bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    return process.startDetached();
}

} // namespace UserEnvironment
