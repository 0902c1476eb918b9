/*
 * Packs files and folders made in a temporary directory and checks the archives through Python's
 * zip reader, so the packer is not judged by its own code. Packing returns an empty string on
 * success and an error text otherwise, and the failure tests also check that nothing is left at
 * the target path. Options carry callbacks through which a test removes a file or cancels while
 * packing is under way.
 */
#include "DriveTestSupport.h"

#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT_TRUE returns from this helper only, which is why it returns void; the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList namesOf(const QList<ZipEntry>& entries)
{
    QStringList names;
    for (const ZipEntry& entry : entries)
        names << entry.name;
    return names;
}

TEST(ZipArchiveTest, AFileIsOneEntryNamedAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    writeFile(path, "%PDF-1.4 report");
    const QString zip = dir.filePath(QStringLiteral("report.zip"));
    ASSERT_EQ(ZipArchive::pack(path, zip), QString());
    const QList<ZipEntry> entries = zipEntries(zip);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("report.pdf"));
    EXPECT_EQ(entries[0].content, "%PDF-1.4 report");
}

TEST(ZipArchiveTest, NamesAreKeptAsTheyAre)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Names"));
    // The percent name must keep its characters as they are: a packer that decoded it would turn
    // "%25" into "%".
    const QStringList names = {QStringLiteral("with space.txt"), QStringLiteral("Grüße 日本.txt"),
                               QStringLiteral("line\nbreak.txt"), QStringLiteral("%25 #?&+.txt")};
    for (const QString& name : names)
        writeFile(folder + u'/' + name, "content of " + name.toUtf8());
    const QString zip = dir.filePath(QStringLiteral("Names.zip"));
    ASSERT_EQ(ZipArchive::pack(folder, zip), QString());
    const QList<ZipEntry> entries = zipEntries(zip);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Looked up by name, so this test does not depend on the order of the entries. The
        // folder's own name is part of each entry's name.
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const ZipEntry& e) {
            return e.name == QStringLiteral("Names/") + name;
        });
        // Stops the test here, since the end iterator must not be dereferenced below.
        ASSERT_NE(found, entries.end());
        EXPECT_EQ(found->content, "content of " + name.toUtf8());
    }
}

TEST(ZipArchiveTest, FolderKeepsItsTreeAndStoresLinksAsLinks)
{
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("Photos"));
    writeFile(photos + "/a.txt", "a");
    writeFile(photos + "/sub/b.txt", "b");
    QDir().mkpath(photos + "/empty");
    // If packing followed the link to this folder, an entry such as "Photos/to-outside/secret.txt"
    // would appear and the list below would differ.
    writeFile(dir.filePath(QStringLiteral("outside/secret.txt")), "not to be packed");
    // A relative target counts from the link's own folder, so this one means Photos/a.txt. The
    // archive has to hold the text "a.txt" unchanged, not a resolved path.
    QFile::link(QStringLiteral("a.txt"), photos + "/to-a");
    QFile::link(dir.filePath(QStringLiteral("outside")), photos + "/to-outside");
    QFile::link(QStringLiteral("missing"), photos + "/dangling");

    const QString zip = dir.filePath(QStringLiteral("Photos.zip"));
    ASSERT_EQ(ZipArchive::pack(photos, zip), QString());
    const QList<ZipEntry> entries = zipEntries(zip);
    // The comparison fixes the order as well: sorted by path, each folder ahead of its content and
    // ending in a slash. The empty folder exists in the archive only through its own entry.
    EXPECT_EQ(namesOf(entries),
              QStringList({"Photos/", "Photos/a.txt", "Photos/dangling", "Photos/empty/",
                           "Photos/sub/", "Photos/sub/b.txt", "Photos/to-a", "Photos/to-outside"}));
    // That the links are present is settled by the list above; this loop alone would pass if one
    // were absent.
    for (const ZipEntry& entry : entries) {
        if (entry.name == u"Photos/to-a")
            EXPECT_TRUE(entry.isLink && entry.linkTarget == u"a.txt");
        if (entry.name == u"Photos/to-outside")
            EXPECT_TRUE(entry.isLink &&
                        entry.linkTarget == dir.filePath(QStringLiteral("outside")));
        if (entry.name == u"Photos/dangling")
            EXPECT_TRUE(entry.isLink && entry.linkTarget == u"missing");
    }
}

TEST(ZipArchiveTest, UnreadableOrVanishingItemsFailWithoutAnArchive)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("out.zip"));

    // A socket cannot be read, not even by root.
    const QString folder = dir.filePath(QStringLiteral("withsocket"));
    writeFile(folder + "/fine.txt", "x");
    QLocalServer socket;
    socket.setSocketOptions(QLocalServer::UserAccessOption);
    // On Unix a full path as the name puts the socket file at that place, which makes it an item
    // of the folder.
    ASSERT_TRUE(socket.listen(folder + "/sock"));
    QString error = ZipArchive::pack(folder, zip);
    // The error has to name the item that could not be read.
    EXPECT_TRUE(error.contains(QStringLiteral("sock"))) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(zip));

    // A file that vanishes once packing has begun.
    const QString vanishing = dir.filePath(QStringLiteral("vanishing"));
    writeFile(vanishing + "/a.txt", QByteArray(1 << 20, 'a'));
    writeFile(vanishing + "/z.txt", QByteArray(1 << 20, 'z'));
    ZipArchive::Options options;
    // This relies on progress being reported before z.txt has been read; its name sorts it after
    // a.txt. Further calls find nothing to remove and do no harm.
    options.progress = [&](double) { QFile::remove(vanishing + "/z.txt"); };
    error = ZipArchive::pack(vanishing, zip, options);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(zip));

    // Nothing there at all.
    EXPECT_FALSE(ZipArchive::pack(dir.filePath(QStringLiteral("none")), zip).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(zip));
}

TEST(ZipArchiveTest, CancelledPackingLeavesNoArchive)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("many"));
    // 20 files of 256 << 10 = 262,144 bytes, 5 MiB together, leave work to do after the first
    // progress report.
    for (int i = 0; i < 20; ++i)
        writeFile(folder + QStringLiteral("/%1.bin").arg(i), QByteArray(256 << 10, char(i)));
    const QString zip = dir.filePath(QStringLiteral("out.zip"));
    bool begun = false;
    ZipArchive::Options options;
    options.progress = [&](double) { begun = true; };
    // Turns true only after the first progress report, so the cancellation meets packing under way
    // and not its start.
    options.cancelled = [&] { return begun; };
    EXPECT_EQ(ZipArchive::pack(folder, zip, options), QStringLiteral("Canceled."));
    EXPECT_FALSE(QFileInfo::exists(zip));
}

TEST(ZipArchiveTest, ItemsOver4GBUseZip64)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    {
        // The block closes the file before it is packed. The cast to qint64 matters, as 4 << 30
        // does not fit a 32-bit int.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: no disk space is taken.
        ASSERT_TRUE(file.resize((qint64(4) << 30) + 4096));
    }
    const QString zip = dir.filePath(QStringLiteral("big.zip"));
    ASSERT_EQ(ZipArchive::pack(big, zip), QString());
    QString error;
    const QList<ZipEntry> entries = zipEntries(zip, &error);
    ASSERT_EQ(entries.size(), 1) << qPrintable(error);
    // 4,294,967,296 + 4096 = 4,294,971,392 is above the 32-bit limit of 4,294,967,295. A size cut
    // to 32 bits would read 4096 here.
    EXPECT_EQ(entries[0].size, (qint64(4) << 30) + 4096);
}

} // namespace
