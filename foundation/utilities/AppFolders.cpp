/*
 * Derives the program's folders from a set of root paths and creates them on demand. The roots are
 * gathered once, from the environment and the caller, but the disk is consulted on each call and
 * no result is cached. Failure shows as a console warning with an empty path, or false for the
 * cloud folder, so callers must test what they get.
 */
#include "foundation/utilities/AppFolders.h"

#include "platform/core/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString dataHomeFromEnvironment()
{
    // A variable set to nothing counts as unset; a home of /home/u then gives
    // /home/u/.local/share.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty())
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

AppFolders::AppFolders(Roots roots) : m_roots(std::move(roots)) {}

AppFolders::Roots AppFolders::standardRoots(const QString& driveContainer)
{
    Roots roots;
    roots.dataHome = dataHomeFromEnvironment();
    // Empty when the variable is unset; privateTemporaryFolder() then turns to tempDir.
    roots.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    roots.tempDir = systemTemporaryFolder();
    roots.driveContainer = driveContainer;
    return roots;
}

QString AppFolders::appSupportFolder() const
{
    const QString path = QDir(m_roots.dataHome).filePath(QString::fromLatin1(kFolderName));
    // isDir() follows symbolic links, so a data folder linked to another place is accepted, unlike
    // the temporary folder below.
    if (QFileInfo(path).isDir())
        return path;
    if (!QDir().mkpath(path)) {
        qWarning("An error occured: cannot create %s", qPrintable(path));
        return QString();
    }
    return path;
}

QString AppFolders::driveDocumentsFolder() const
{
    if (m_roots.driveContainer.isEmpty())
        return QString();
    return QDir(m_roots.driveContainer).filePath(QStringLiteral("Documents"));
}

bool AppFolders::cloudDocumentsFolder() const
{
    const QString documents = driveDocumentsFolder();
    if (documents.isEmpty() || QFileInfo::exists(documents))
        return true;
    if (QDir().mkpath(documents))
        return true;
    qWarning("Error in creating doc");
    return false;
}

QString AppFolders::privateTemporaryFolder() const
{
    // Only an absolute folder that exists: an empty or relative root would
    // put the folder in the current folder.
    const bool underRuntime = isUsableTemporaryBase(m_roots.runtimeDir);
    if (!underRuntime && !isUsableTemporaryBase(m_roots.tempDir)) {
        qWarning("No private temporary folder: neither \"%s\" nor \"%s\" is an absolute folder",
                 qPrintable(m_roots.runtimeDir), qPrintable(m_roots.tempDir));
        return QString();
    }
    const QString base = underRuntime ? m_roots.runtimeDir : m_roots.tempDir;
    // Under a shared temporary folder the name carries the user id, so users
    // never meet in one folder.
    const QString name =
        underRuntime ? QString::fromLatin1(kFolderName)
                     : QStringLiteral("%1-%2").arg(QLatin1StringView(kFolderName)).arg(getuid());
    // For user 1000 this can be /run/user/1000/Tessarine, or /tmp/Tessarine-1000 in the shared
    // case.
    const QString path = QDir(base).filePath(name);
    const QFileInfo info(path);
    // This has to come before exists(), which follows links: a dangling link would look like a
    // missing folder, and a link to a folder would be judged by its target.
    if (info.isSymLink()) {
        qWarning("Temporary folder refused: %s is a symbolic link", qPrintable(path));
        return QString();
    }
    // mkdir() fails if something has taken the name since this check, and the folder is then
    // refused rather than adopted.
    if (!info.exists()) {
        // Created private from the first moment, not narrowed afterwards.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            qWarning("Cannot create the temporary folder %s", qPrintable(path));
            return QString();
        }
    } else if (!info.isDir() || info.ownerId() != getuid()) {
        qWarning("Temporary folder refused: %s is not a folder of this user", qPrintable(path));
        return QString();
    }
    // Needed for a folder that was already there, whose mode may be wider; for a new one it
    // restores any owner bits the umask removed.
    const auto privateMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QFile::setPermissions(path, privateMode)) {
        qWarning("Cannot make the temporary folder %s private", qPrintable(path));
        return QString();
    }
    return path;
}
