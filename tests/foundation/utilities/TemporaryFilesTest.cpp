/*
 * Runs TemporaryFiles against a real folder tree: text, image and script files are written, read
 * back and finally cleared away. Each test builds a TempFixture under its own name, which empties
 * that name's tree, points an AppFolders at it and puts a TemporaryFiles on top. A writer returns
 * the path of the new file, or an empty string when it fails, and the tests compare that path with
 * the private folder the AppFolders reports.
 */
#include "foundation/utilities/TemporaryFiles.h"

#include "TestSession.h"
#include "foundation/utilities/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The folders are declared before the files because members are destroyed in reverse order, so the
// TemporaryFiles built from *folders goes away first.
struct TempFixture {
    QString root;
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> files;

    explicit TempFixture(const QString& name)
    {
        // The blank and the umlaut here, like the blank in "run time" below, put every test on a
        // path that needs correct encoding.
        root = TestSession::instance().root() + QStringLiteral("/Dokumente \u00fc/") + name;
        // A tree left by an earlier run goes first, so old files cannot change what a test finds.
        QDir(root).removeRecursively();
        AppFolders::Roots roots;
        roots.dataHome = root + QStringLiteral("/data");
        roots.runtimeDir = root + QStringLiteral("/run time");
        roots.tempDir = root + QStringLiteral("/tmp");
        QDir().mkpath(roots.runtimeDir);
        QDir().mkpath(roots.tempDir);
        folders = std::make_unique<AppFolders>(roots);
        files = std::make_unique<TemporaryFiles>(*folders);
    }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so callers compare
    // with non-empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TemporaryFilesTest, TextFilesGetUniqueNamesInThePrivateFolder)
{
    TempFixture f(QStringLiteral("text"));
    const QString first = f.files->writeTempTextFile(QStringLiteral("hello \u00e9"));
    const QString second = f.files->writeTempTextFile(QStringLiteral("second"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), f.folders->privateTemporaryFolder());
    EXPECT_TRUE(first.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(contents(first), QString(QStringLiteral("hello \u00e9")).toUtf8());
    EXPECT_EQ(contents(second), QByteArray("second"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &info), 0);
    // 0077 masks the read, write and execute bits of group and others: mode 0600 gives 0, while
    // 0644 would leave 0044.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST(TemporaryFilesTest, ImageFileIsAPngOfTheImageOrTheIcon)
{
    TempFixture f(QStringLiteral("image"));
    QImage red(8, 6, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString path = f.files->writeTempImageFile(red);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral(".png")));
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(8, 6));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));

    // Without an image: the application's icon, or a reported failure when
    // there is none.
    QGuiApplication::setWindowIcon(QIcon());
    const QString withoutIcon = f.files->writeTempImageFile();
    if (!withoutIcon.isEmpty())
        EXPECT_FALSE(QImage(withoutIcon).isNull());
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    QGuiApplication::setWindowIcon(QIcon(icon));
    const QString iconPath = f.files->writeTempImageFile();
    ASSERT_FALSE(iconPath.isEmpty());
    const QImage written(iconPath);
    ASSERT_FALSE(written.isNull());
    // The middle is taken from the written image's own size, which need not be the icon's 16 by
    // 16.
    EXPECT_EQ(written.pixelColor(written.width() / 2, written.height() / 2), QColor(Qt::blue));
    // The window icon belongs to the whole application, so it is cleared again for whatever test
    // runs next.
    QGuiApplication::setWindowIcon(QIcon());
}

TEST(TemporaryFilesTest, ScriptFileIsHiddenWithItsInterpreterExtension)
{
    TempFixture f(QStringLiteral("script"));
    const QString path =
        f.files->writeTempScriptFile(QStringLiteral("print('hi')\n"), QStringLiteral("py"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u'.'));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".py")));
    EXPECT_EQ(contents(path), QByteArray("print('hi')\n"));
    // An extension cannot lead out of the folder.
    const QString odd = f.files->writeTempScriptFile(QStringLiteral("x"), QStringLiteral("/../sh"));
    ASSERT_FALSE(odd.isEmpty());
    EXPECT_EQ(QFileInfo(odd).absolutePath(), f.folders->privateTemporaryFolder());
}

TEST(TemporaryFilesTest, FailureIsReportedNotAPath)
{
    TempFixture f(QStringLiteral("failure"));
    const QString folder = f.folders->privateTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The private folder's place taken by a plain file: nothing can be written.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(f.files->writeTempTextFile(QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(f.files->writeTempImageFile(QImage(4, 4, QImage::Format_RGB32)).isEmpty());
    // A failed write must not leave an entry in the list either.
    EXPECT_TRUE(f.files->writtenFiles().isEmpty());
    EXPECT_TRUE(f.files->writeTempImageFile(QImage()).isEmpty());
}

TEST(TemporaryFilesTest, RemoveAllClearsTheFolderWithoutFollowingLinks)
{
    TempFixture f(QStringLiteral("cleanup"));
    const QString text = f.files->writeTempTextFile(QStringLiteral("a"));
    const QString folder = f.folders->privateTemporaryFolder();
    QDir().mkpath(folder + QStringLiteral("/export/inner"));
    const QString outside = f.root + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QFile keep(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The link leads to a folder outside. The cleanup has to descend into export/inner but delete
    // this entry as a link, or keep.txt would be lost.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));

    f.files->removeAll();
    EXPECT_FALSE(QFileInfo::exists(text));
    EXPECT_TRUE(
        QDir(folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(f.files->writtenFiles().isEmpty());
}
