// The thumbnails of clips' pictures: what one is made of, and the filler
// that makes those a store is missing, off the GUI thread, once.

#include "MenuTestKit.h"
#include "StoreTestFixture.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/records/ClipThumbnails.h"
#include "menus/records/ThumbnailFiller.h"
#include "store/persistence/ClipStoreReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QThread>

#include <atomic>

namespace {

// The default format has no alpha channel, so a picture is opaque unless the caller passes a
// format that keeps the colour's alpha.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Tells the encoding from the bytes themselves, as no format or file name is given to the reader.
// QBuffer needs a byte array it may change, hence the local copy, which outlives the buffer.
QByteArray formatOf(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

TEST(ClipThumbnails, APictureIsFittedIntoTheThumbnailAndKeepsItsWholeSize)
{
    // The longer side is brought down to 512 and the other follows: 2000 by 1000 becomes 512 by
    // 256, and 300 by 1200 becomes 128 by 512. A picture of 40 by 30 already fits and is not
    // enlarged. The translucent one has to be encoded as PNG, since JPEG has no alpha channel.
    const struct {
        const char* name;
        QImage picture;
        const char* stored; // the representation's format
        QLatin1StringView type;
        QSize thumbnail;
        QByteArray encoding;
    } cases[] = {
        {"a large opaque photo", filled(2000, 1000, Qt::blue), "PNG", ClipboardType::PNG,
         QSize(512, 256), "jpeg"},
        {"a tall TIFF", filled(300, 1200, Qt::blue), "TIFF", ClipboardType::TIFF, QSize(128, 512),
         "jpeg"},
        {"a small picture keeps its size", filled(40, 30, Qt::blue), "PNG", ClipboardType::PNG,
         QSize(40, 30), "jpeg"},
        {"transparency stays", filled(800, 800, QColor(0, 0, 255, 100), QImage::Format_ARGB32),
         "PNG", ClipboardType::PNG, QSize(512, 512), "png"},
    };
    for (const auto& c : cases) {
        // A picture alone: a copy that carries text beside its picture shows as its text.
        const ClipDictionary dictionary{{QString(c.type), encodedImage(c.picture, c.stored)}};
        const ClipThumbnail thumbnail = ClipThumbnails::make(dictionary);
        ASSERT_TRUE(thumbnail.showsPicture()) << c.name;
        EXPECT_EQ(thumbnail.pictureSize, c.picture.size()) << c.name;
        EXPECT_EQ(thumbnail.pictureType, QString(c.type)) << c.name;
        EXPECT_EQ(formatOf(thumbnail.image), c.encoding) << c.name;
        const QImage image = ClipThumbnails::image(thumbnail.image);
        EXPECT_EQ(image.size(), c.thumbnail) << c.name;
        // JPEG does not keep colours exactly, so the test asks whether both blues lie on the same
        // side of 200 instead of comparing values.
        EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)).blue() > 200,
                  c.picture.pixelColor(0, 0).blue() > 200)
            << c.name;
    }
}

TEST(ClipThumbnails, TextAMaskedPasswordAndDataThatDoesNotDecodeShowNoPicture)
{
    // The concealed type has no data of its own: its presence beside a perfectly decodable PNG is
    // what keeps the picture from being shown.
    const ClipDictionary concealed{
        {QString(ClipboardType::PNG), encodedImage(filled(50, 50, Qt::red), "PNG")},
        {QString(ClipboardType::Concealed), QByteArray()}};
    const struct {
        const char* name;
        ClipDictionary dictionary;
    } cases[] = {
        {"text", {{QString(ClipboardType::String), "words"}}},
        {"a concealed picture", concealed},
        {"PNG bytes that are none", {{QString(ClipboardType::PNG), "not a picture"}}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        const ClipThumbnail thumbnail = ClipThumbnails::make(c.dictionary);
        EXPECT_FALSE(thumbnail.showsPicture()) << c.name;
        EXPECT_TRUE(thumbnail.pictureSize.isEmpty()) << c.name;
    }
}

// A store written before thumbnails were kept gets them from the filler: on a
// worker, one clip at a time, and only once.
class Filler : public StoreTestFixture {
protected:
    // The maker runs on the filler's thread while the test reads these two from its own, so they
    // are atomic.
    std::atomic<int> made{0};
    std::atomic<bool> madeOnGuiThread{false};
    std::unique_ptr<ThumbnailFiller> filler;
    int announced = 0;

    void SetUp() override
    {
        // The base comes first, because the filler takes a reference to the store and opens its
        // readers through the stack.
        StoreTestFixture::SetUp();
        QThread* gui = QThread::currentThread();
        // The maker handed in wraps the real one: it counts the call and compares its thread with
        // the one SetUp() ran on, then returns the real thumbnail, so that the stored result can
        // be checked as well.
        filler = std::make_unique<ThumbnailFiller>([this] { return stack->openReader(); }, *store,
                                                   [this, gui](const ClipDictionary& dictionary) {
                                                       ++made;
                                                       if (QThread::currentThread() == gui)
                                                           madeOnGuiThread = true;
                                                       return ClipThumbnails::make(dictionary);
                                                   });
        QObject::connect(&storeEvents, &StoreEvents::thumbnailsMade, &observerOwner,
                         [this] { ++announced; });
    }
    void TearDown() override
    {
        // The filler goes before the base tears down, since it still refers to the store and to
        // the stack behind its reader.
        filler.reset();
        StoreTestFixture::TearDown();
    }
    void runPass()
    {
        bool finished = false;
        QObject::connect(filler.get(), &ThumbnailFiller::passFinished, &observerOwner,
                         [&] { finished = true; });
        filler->fill();
        ASSERT_TRUE(waitFor([&] { return finished; }, 10000));
    }
    // Starts from an ordinary image copy and puts a 900 by 600 picture under its PNG type. That is
    // larger than a thumbnail, so the scaling shows in the result.
    ClipData pictureCopy(QColor colour)
    {
        ClipData record = imageCopy(1);
        record.clipDict->insert(QString(ClipboardType::PNG),
                                encodedImage(filled(900, 600, colour), "PNG"));
        return record;
    }
};

TEST_F(Filler, MakesTheMissingThumbnailsOnAWorkerOnce)
{
    settings->setInteger(DefaultsKey::ImageSizeLimit, 100);
    store->addClip(pictureCopy(Qt::blue));
    store->addClip(textCopy(QStringLiteral("a text")));
    store->addClip(pictureCopy(Qt::green));
    // Before the pass the two pictures wait for a thumbnail and the text does not, so the filler
    // has a clip to pass over too.
    for (const Clip& clip : clipsOf(QStringLiteral("History")))
        EXPECT_EQ(clip.awaitsThumbnail(), clip.category == QLatin1String("Image"));

    runPass();
    // Two of the three clips are pictures. The text never reaches the maker.
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(madeOnGuiThread);
    // One signal for the pass as a whole, not one for each thumbnail.
    EXPECT_EQ(announced, 1);
    // The clips are listed again, to see what the store holds after the pass.
    const std::vector<Clip> clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 3u);
    for (const Clip& clip : clips) {
        EXPECT_FALSE(clip.awaitsThumbnail());
        EXPECT_EQ(clip.hasThumbnail(), clip.category == QLatin1String("Image"));
    }
    // The list is newest first, so clips[0] is the green picture, added last. The size reported is
    // that of the whole picture, not of its thumbnail.
    EXPECT_EQ(clips[0].pictureSize(), QSize(900, 600));
    const QImage green = ClipThumbnails::image(clips[0].thumbnailImage());
    // 600 × 512 / 900 is 341.3, which gives a height of 341.
    EXPECT_EQ(green.size(), QSize(512, 341));
    EXPECT_GT(QColor(green.pixel(100, 100)).green(), 100);

    // Kept: another pass makes nothing and tells nobody.
    runPass();
    // The counters are not reset between the passes, so unchanged totals mean that the second one
    // added nothing.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(announced, 1);
}

} // namespace
