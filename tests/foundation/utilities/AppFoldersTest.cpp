#include "foundation/utilities/AppFolders.h"

#include "ConsoleCapture.h"
#include "TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A fresh folder of the test session with an awkward name: a blank and
// letters outside ASCII, as a user's folder may have.
QString freshRoot(const QString& name)
{
    const QString path = TestSession::instance().root() +
                         QStringLiteral("/Ordner mit Leerzeichen \u00e4\u00f6/") + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

AppFolders foldersIn(const QString& root, const QString& container = QString())
{
    AppFolders::Roots roots;
    roots.dataHome = root + QStringLiteral("/data");
    roots.runtimeDir = root + QStringLiteral("/runtime");
    roots.tempDir = root + QStringLiteral("/tmp");
    roots.driveContainer = container;
    QDir().mkpath(roots.runtimeDir);
    QDir().mkpath(roots.tempDir);
    return AppFolders(roots);
}

} // namespace

TEST(AppFoldersTest, AppSupportFolderIsCreatedOnceAndSaysSo)
{
    const QString root = freshRoot(QStringLiteral("support"));
    const AppFolders folders = foldersIn(root);
    QString first;
    QString second;
    QStringList messages;
    {
        ConsoleCapture console;
        first = folders.appSupportFolder();
        second = folders.appSupportFolder();
        messages = console.lines();
    }
    EXPECT_EQ(first, root + QStringLiteral("/data/Tessarine"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(QFileInfo(first).isDir());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("application support: ")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("exist application support: ")));
}

TEST(AppFoldersTest, AppSupportFolderThatCannotBeMadeIsEmpty)
{
    const QString root = freshRoot(QStringLiteral("blocked"));
    const AppFolders folders = foldersIn(root);
    QDir().mkpath(root + QStringLiteral("/data"));
    QFile blocker(root + QStringLiteral("/data/Tessarine"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(folders.appSupportFolder().isEmpty());
}

TEST(AppFoldersTest, DriveDocumentsFolder)
{
    const QString root = freshRoot(QStringLiteral("drive"));
    // No container: nothing to do, and that is fine.
    EXPECT_TRUE(foldersIn(root).cloudDocumentsFolder());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/container")));

    const AppFolders withContainer = foldersIn(root, root + QStringLiteral("/container"));
    EXPECT_TRUE(withContainer.cloudDocumentsFolder());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/container/Documents")).isDir());
    EXPECT_TRUE(withContainer.cloudDocumentsFolder());

    // A container that is a file: the folder cannot be made.
    QFile file(root + QStringLiteral("/plainfile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ConsoleCapture console;
    EXPECT_FALSE(foldersIn(root, root + QStringLiteral("/plainfile")).cloudDocumentsFolder());
    EXPECT_TRUE(console.lines().contains(QStringLiteral("Error in creating doc")));
}

TEST(AppFoldersTest, PrivateTemporaryFolderIsPrivate)
{
    const QString root = freshRoot(QStringLiteral("private"));
    const AppFolders folders = foldersIn(root);
    const QString folder = folders.privateTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, root + QStringLiteral("/runtime/Tessarine"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A wider folder is narrowed again.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(folders.privateTemporaryFolder(), folder);
    ::stat(QFile::encodeName(folder).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AppFoldersTest, SymbolicLinkInPlaceOfTheFolderIsRefused)
{
    const QString root = freshRoot(QStringLiteral("link"));
    QDir().mkpath(root + QStringLiteral("/elsewhere"));
    const AppFolders folders = foldersIn(root);
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/elsewhere"),
                            root + QStringLiteral("/runtime/Tessarine")));
    EXPECT_TRUE(folders.privateTemporaryFolder().isEmpty());
}

TEST(AppFoldersTest, WithoutRuntimeFolderTheSystemTemporaryFolderIsUsedPerUser)
{
    const QString root = freshRoot(QStringLiteral("noruntime"));
    AppFolders::Roots roots;
    roots.dataHome = root + QStringLiteral("/data");
    roots.tempDir = root + QStringLiteral("/tmp");
    QDir().mkpath(roots.tempDir);
    const QString folder = AppFolders(roots).privateTemporaryFolder();
    EXPECT_TRUE(folder.startsWith(root + QStringLiteral("/tmp/Tessarine-")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
