/*
 * Finds backend modules on disk, loads each at its first use and looks up functions in them. One
 * table for the whole process, behind a mutex, keeps the handle of each module asked for, or null
 * along with the reason it failed. resolve() fills the table, and the problem() functions read it
 * without loading anything.
 */
#include "platform/modules/BackendModule.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace {

struct LoadedModules {
    QMutex mutex;
    // Null for a module that could not be loaded (it is not tried again).
    QHash<QString, void*> handles;
    // Has entries just for modules whose handle is null.
    QHash<QString, QString> problems;
};

// Made at the first call, which C++ keeps to one thread, so it is ready even for callers that run
// during static initialization.
LoadedModules& loadedModules()
{
    static LoadedModules modules;
    return modules;
}

QString fileName(const QString& name)
{
    return QStringLiteral("tessarine-") + name + QStringLiteral(".so");
}

// Loads the module; its problem in words when it can't.
void* load(const QString& name, QString* problem)
{
    QStringList tried;
    // The first folder that has the file decides: if that file can't be loaded, later folders are
    // not tried.
    for (const QString& folder : BackendModule::folders()) {
        const QFileInfo file(QDir(folder).filePath(fileName(name)));
        if (!file.exists()) {
            tried.append(file.absoluteFilePath());
            continue;
        }
        // Every symbol is bound now: a module that does not fit the program
        // fails here, not in the middle of its work.
        void* handle = ::dlopen(QFile::encodeName(file.canonicalFilePath()).constData(),
                                RTLD_NOW | RTLD_LOCAL);
        if (handle)
            return handle;
        *problem = QStringLiteral("the %1 module can't be loaded: %2")
                       .arg(name, QString::fromLocal8Bit(::dlerror()));
        return nullptr;
    }
    *problem = QStringLiteral("the %1 module is not installed (looked for %2)")
                   .arg(name, tried.join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace

QStringList BackendModule::folders()
{
    QStringList folders;
    // The program's own folder, with or without an application object.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // A program at /opt/app/bin/x gives /opt/app/lib/tessarine.
    if (!program.isEmpty())
        folders.append(
            QDir::cleanPath(QFileInfo(program).path() + QStringLiteral("/../lib/tessarine")));
    const QString installed = QStringLiteral(TESSARINE_MODULE_DIR);
    // Both paths are cleaned before they are compared, so the same folder is not searched, or
    // named in the message, twice.
    if (!folders.contains(QDir::cleanPath(installed)))
        folders.append(QDir::cleanPath(installed));
    return folders;
}

void* BackendModule::resolve(const QString& name, const char* symbol)
{
    LoadedModules& modules = loadedModules();
    // Held during the load too, so threads asking for a new module at the same time load it once.
    QMutexLocker lock(&modules.mutex);
    auto found = modules.handles.constFind(name);
    if (found == modules.handles.constEnd()) {
        QString problem;
        void* handle = load(name, &problem);
        if (!handle) {
            modules.problems.insert(name, problem);
            // The stored phrase starts in lower case to follow a colon; on the console it stands
            // alone and gets a capital.
            qWarning("%s", qPrintable(problem.left(1).toUpper() + problem.mid(1)));
        }
        found = modules.handles.insert(name, handle);
    }
    if (!*found)
        return nullptr;
    void* address = ::dlsym(*found, symbol);
    if (!address)
        qWarning("The %s module has no function %s", qPrintable(name), symbol);
    return address;
}

QString BackendModule::problem(const QString& name)
{
    LoadedModules& modules = loadedModules();
    QMutexLocker lock(&modules.mutex);
    return modules.problems.value(name);
}

QString BackendModule::problem(const QString& name, const char* symbol)
{
    // Without a recorded problem the function is taken to be what is lacking, so the answer is not
    // empty even for a module that has loaded.
    const QString problem = BackendModule::problem(name);
    return problem.isEmpty()
               ? QStringLiteral("the %1 module has no %2").arg(name, QString::fromLatin1(symbol))
               : problem;
}
