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

// The folder is made when it is missing; its path, a folder of the user's,
// is never printed: the console holds faults only.
TEST(AppFoldersTest, AppSupportFolderIsCreatedOnceWithoutAWord)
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
    EXPECT_EQ(messages, QStringList());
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

// A private temporary folder is never made relative to the current folder,
// whatever the roots are: a runtime folder that is gone or relative, a
// temporary folder that is empty (QDir::tempPath() of a $TMPDIR that is gone)
// or relative.
TEST(AppFoldersTest, PrivateTemporaryFolderIsNeverRelative)
{
    const QString root = freshRoot(QStringLiteral("relative"));
    const QString working = root + QStringLiteral("/working");
    const QString usable = root + QStringLiteral("/tmp");
    QDir().mkpath(working + QStringLiteral("/run"));
    QDir().mkpath(working + QStringLiteral("/tmp"));
    QDir().mkpath(usable);
    const QString gone = root + QStringLiteral("/gone");
    struct Case {
        const char* what;
        QString runtimeDir;
        QString tempDir;
        QString expected; // empty: refused
    };
    const Case cases[] = {
        {"runtime folder gone, no temporary folder", gone, QString(), QString()},
        {"no runtime folder, no temporary folder", QString(), QString(), QString()},
        {"relative runtime folder", QStringLiteral("run"), usable, usable},
        {"relative temporary folder", gone, QStringLiteral("tmp"), QString()},
        {"runtime folder gone", gone, usable, usable},
    };
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    for (const Case& c : cases) {
        AppFolders::Roots roots;
        roots.dataHome = root + QStringLiteral("/data");
        roots.runtimeDir = c.runtimeDir;
        roots.tempDir = c.tempDir;
        ConsoleCapture console;
        const QString folder = AppFolders(roots).privateTemporaryFolder();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(folder.isEmpty()) << c.what << ": " << folder.toStdString();
            EXPECT_EQ(console.lines().size(), 1) << c.what;
        } else {
            EXPECT_TRUE(folder.startsWith(c.expected + QStringLiteral("/Tessarine-")))
                << c.what << ": " << folder.toStdString();
        }
        // Nothing new in the current folder, nor in the relative roots.
        const QStringList left =
            QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) +
            QDir(working + QStringLiteral("/run"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot) +
            QDir(working + QStringLiteral("/tmp"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "run tmp") << c.what;
    }
    QDir::setCurrent(previous);
}

// The session's roots when $TMPDIR and $XDG_RUNTIME_DIR name folders that
// are gone (the test session that started the program has ended): the
// system's temporary folder, never the current folder.
TEST(AppFoldersTest, StandardRootsWhoseFoldersAreGoneUseTheSystemTemporaryFolder)
{
    const QString root = freshRoot(QStringLiteral("gone"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/gone-tmp")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/gone-runtime")));
    const AppFolders::Roots roots = AppFolders::standardRoots();
    qputenv("TMPDIR", tmpdir);
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(roots.tempDir, QStringLiteral("/tmp"));
    EXPECT_TRUE(QDir::isAbsolutePath(roots.tempDir));
}
