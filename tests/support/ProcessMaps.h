#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What a running process has loaded, read from /proc.
namespace ProcessMaps {

// The files of the web engine and of a GL context mapped into the process
// (Qt WebEngine, Qt Quick and QML, Qt OpenGL, Qt's GL integrations, Mesa's
// vendor libraries and drivers, LLVM), by file name as mapped (the versioned
// name), each once; empty when none or the process is gone.
QStringList webAndGraphicsLibraries(qint64 pid);
// The files mapped into the process whose path matches the pattern, by file
// name as mapped, each once; empty when none or the process is gone.
QStringList filesMatching(qint64 pid, const QRegularExpression& pattern);

// The children of a process.
QList<qint64> childrenOf(qint64 parentPid);
// The children of a process whose executable has the given file name.
QList<qint64> childrenNamed(qint64 parentPid, const QString& executableName);

} // namespace ProcessMaps
