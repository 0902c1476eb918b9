/*
 * Checks who owns the file behind a CloudAsset. An asset made from bytes shares one private file
 * among its copies and removes it with the last of them. An asset made from a path leaves that
 * file alone, and reading a path with no file gives a null array and an error text.
 */
#include "platform/cloud/CloudAsset.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Permission bits only: the mask drops the file type. The struct starts zeroed, so a path that
// can't be read gives 0, which matches neither 0600 nor 0700.
int mode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}

TEST(CloudAssetTest, BytesStayInMemoryUntilAFileIsAskedFor)
{
    // Declared outside the block because the checks after it need the name once both assets are
    // gone.
    QString path;
    {
        const CloudAsset asset = CloudAsset::withBytes("clip data");
        EXPECT_TRUE(asset.holdsBytes());
        EXPECT_EQ(asset.readAll(), QByteArray("clip data"));
        const CloudAsset copy = asset;
        path = copy.filePath();
        ASSERT_FALSE(path.isEmpty());
        // One file for every copy, private, in a private folder.
        EXPECT_EQ(asset.filePath(), path);
        EXPECT_EQ(mode(path), 0600);
        EXPECT_EQ(mode(QFileInfo(path).path()), 0700);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("clip data"));
        EXPECT_EQ(asset, CloudAsset::withBytes("clip data"));
        EXPECT_FALSE(asset == CloudAsset::withBytes("other data"));
    }
    // Gone with the last copy, and its folder with it.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
}

TEST(CloudAssetTest, AFileOfTheCallersStaysTheCallers)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mine"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    {
        const CloudAsset asset(path);
        EXPECT_FALSE(asset.holdsBytes());
        EXPECT_EQ(asset.readAll(), QByteArray("mine"));
    }
    EXPECT_TRUE(QFile::exists(path));
    QString error;
    EXPECT_TRUE(CloudAsset(folder.filePath(QStringLiteral("gone"))).readAll(&error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
