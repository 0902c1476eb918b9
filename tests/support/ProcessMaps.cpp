/*
 * Reads /proc to tell which files a process has mapped and which child processes it has. The
 * library check is a fixed pattern given to filesMatching(), and childrenNamed() narrows down what
 * childrenOf() finds. Each call takes a new look at processes that may come and go meanwhile, and
 * what can't be read is left out without an error.
 */
#include "ProcessMaps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ProcessMaps {

QStringList webAndGraphicsLibraries(qint64 pid)
{
    // Not the dispatch libraries of the GL vendor library (libGLX, libEGL,
    // libOpenGL, libGLdispatch): Qt's GUI library needs them and they hold
    // no driver; a GL context loads the vendor's (Mesa's) behind them.
    static const QRegularExpression pattern(QStringLiteral(
        "/(libQt6(WebEngine|Quick|Qml|OpenGL)[^/]*|libGLX_[^/]*|libEGL_[^/]*|libglapi[^/]*|"
        "libgbm[^/]*|libLLVM[^/]*|[^/]*_dri\\.so[^/]*|libgallium[^/]*|"
        "libqxcb-(glx|egl)-integration[^/]*)$"));
    return filesMatching(pid, pattern);
}

QStringList filesMatching(qint64 pid, const QRegularExpression& pattern)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Anonymous memory and entries such as [heap] have no path. The columns before a path hold
        // no slash, so the first one starts it.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash)).trimmed();
        if (pattern.match(path).hasMatch()) {
            const QString name = QFileInfo(path).fileName();
            // A library is usually mapped in several segments, one line each, but is listed once.
            if (!found.contains(name))
                found.append(name);
        }
    }
    return found;
}

QList<qint64> childrenOf(qint64 parentPid)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // The process may have ended since the folder was listed.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // For "812 (a b) S 700 1" the cut leaves "S", "700" and "1", so index 1 is the parent.
        if (fields.size() > 1 && fields.at(1).toLongLong() == parentPid)
            children.append(pid);
    }
    return children;
}

// Goes by the exe link, since the name in stat is cut to 15 characters. A link that can't be read
// gives an empty name and so no match for a real one.
QList<qint64> childrenNamed(qint64 parentPid, const QString& executableName)
{
    QList<qint64> named;
    for (const qint64 pid : childrenOf(parentPid)) {
        const QString executable =
            QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
        if (executable == executableName)
            named.append(pid);
    }
    return named;
}

} // namespace ProcessMaps
