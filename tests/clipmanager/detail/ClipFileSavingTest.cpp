// "Save as File...": what each extension writes, which clips have nothing
// for it, and a folder that can't be written.

#include "ClipManagerFixture.h"

#include "clipmanager/detail/ClipFileSaving.h"
#include "clipmanager/model/ManagerClip.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// Saves hand-built clips with ClipFileSaving::writeClipFile into a temporary folder and looks at
// what ends up on disk. No store or window is involved: textClip() and imageClip() start from the
// sample clip and replace the fields that matter. The call returns an empty string on success and
// a reason otherwise, so the tests check both that answer and the file. readAll() gives empty
// bytes for a file it can't open, so it is compared with contents that are not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ClipFileSavingTest : public testing::Test {
protected:
    static ManagerClip textClip()
    {
        ManagerClip clip = ManagerClip::sampleClip();
        clip.category = QStringLiteral("Text");
        // The plain text and the RTF carry different words, so a test can tell which of the two
        // was written.
        clip.clipDict =
            ClipDictionary{{QString(ClipboardType::String), QByteArray("plain words")},
                           {QString(ClipboardType::RTF), QByteArray("{\\rtf1\\ansi rich words}")}};
        clip.clipAttr = AttributedText::plain(QStringLiteral("plain words"));
        return clip;
    }
    static ManagerClip imageClip()
    {
        // Width and height differ, so a picture saved with its sides swapped would be noticed.
        QImage picture(12, 7, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QByteArray png = pngData(picture);
        ManagerClip clip = ManagerClip::sampleClip();
        clip.category = QStringLiteral("Image");
        clip.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
        clip.mainImage = ClipPicture::read(png, QString(ClipboardType::PNG));
        return clip;
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    // Each test gets a folder of its own, removed with its contents when the test object is
    // destroyed.
    QTemporaryDir folder;
};

TEST_F(ClipFileSavingTest, EachExtensionWritesWhatItNames)
{
    const ManagerClip clip = textClip();
    ASSERT_EQ(ClipFileSaving::writeClipFile(clip, path("a.txt")), QString());
    EXPECT_EQ(readAll(path("a.txt")), QByteArray("plain words"));
    // The capital letters are deliberate: the extension has to be recognised in any case.
    ASSERT_EQ(ClipFileSaving::writeClipFile(clip, path("a.RTF")), QString());
    EXPECT_EQ(readAll(path("a.RTF")), QByteArray("{\\rtf1\\ansi rich words}"));
    ASSERT_EQ(ClipFileSaving::writeClipFile(clip, path("a.plist")), QString());
    const PropertyList::ReadResult plist = PropertyList::readDictionaryFile(path("a.plist"));
    ASSERT_TRUE(plist.ok()) << plist.error.toStdString();
    const QVariantMap map = plist.value.toMap();
    EXPECT_EQ(map.value(QString(ClipboardType::String)).toByteArray(), "plain words");
    EXPECT_EQ(map.value(QString(ClipboardType::RTF)).toByteArray(), "{\\rtf1\\ansi rich words}");

    // A text clip without RTF gets its text as RTF.
    ManagerClip plain = clip;
    // Changes the copy only, which forces the writer to build the RTF from the clip's text.
    plain.clipDict->remove(QString(ClipboardType::RTF));
    ASSERT_EQ(ClipFileSaving::writeClipFile(plain, path("b.rtf")), QString());
    const std::optional<AttributedText> read = AttributedText::fromRtf(readAll(path("b.rtf")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string().trimmed(), QStringLiteral("plain words"));
}

TEST_F(ClipFileSavingTest, PicturesAreSavedAsPngAndTextsHaveNone)
{
    ASSERT_EQ(ClipFileSaving::writeClipFile(imageClip(), path("p.png")), QString());
    const QImage written(path("p.png"));
    EXPECT_EQ(written.size(), QSize(12, 7));
    EXPECT_EQ(written.pixelColor(3, 3), QColor(Qt::blue));

    EXPECT_FALSE(ClipFileSaving::writeClipFile(textClip(), path("t.png")).isEmpty());
    // A refusal must not leave an empty file behind either.
    EXPECT_FALSE(QFileInfo::exists(path("t.png")));
    EXPECT_FALSE(ClipFileSaving::writeClipFile(imageClip(), path("p.txt")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("p.txt")));
}

TEST_F(ClipFileSavingTest, AnUnwritableFolderGivesTheReasonAndLeavesTheOldFile)
{
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Written while the folder still accepts new files; the permissions are taken away afterwards.
    QFile old(locked + QStringLiteral("/clip.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Read and execute stay, so the old file can still be opened for the check below.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some accounts, such as root, can write regardless of the mode, and then no error can be
    // expected.
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running with permissions that ignore the folder's mode";
    const QString error = ClipFileSaving::writeClipFile(textClip(), locked + "/clip.txt");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(locked + QStringLiteral("/clip.txt")), QByteArray("old"));
    // Write permission comes back so that the temporary folder can be removed.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ClipFileSavingTest, AMissingFolderGivesTheReason)
{
    // Missing parent folders are not created for the save, whichever of the two formats is asked
    // for.
    EXPECT_FALSE(
        ClipFileSaving::writeClipFile(textClip(), path("no/such/folder/clip.plist")).isEmpty());
    EXPECT_FALSE(
        ClipFileSaving::writeClipFile(textClip(), path("no/such/folder/clip.txt")).isEmpty());
}

} // namespace
