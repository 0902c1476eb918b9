#include "tests/clipboard/engine/EngineTestFixture.h"

#include "GuiStallMeter.h"
#include "Tools.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardContent.h"
#include "store/persistence/StoreConnection.h"

#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <random>

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return pngData(image);
}

// A picture copy is taken in off the GUI thread: its hash, its stored form and
// its thumbnail are worked out on a worker while the GUI thread goes on (a
// menu opened meanwhile opens at once), and the copies made meanwhile follow
// it into the store in their order.
class LargeCopy : public EngineTestFixture {
protected:
    // The thumbnail maker waits until the GUI thread has run a timer of its
    // own: it can only go on if the GUI thread is free while it works.
    QSemaphore guiRan;
    std::atomic<bool> madeOnGuiThread{false};
    std::atomic<bool> waitedInVain{false};
    std::atomic<int> made{0};

    void SetUp() override
    {
        EngineTestFixture::SetUp();
        QThread* gui = QThread::currentThread();
        store->setThumbnailMaker([this, gui](const ClipDictionary& dictionary) {
            ++made;
            if (QThread::currentThread() == gui)
                madeOnGuiThread = true;
            else if (!guiRan.tryAcquire(1, 5000))
                waitedInVain = true;
            ClipThumbnail thumbnail;
            if (dictionary.contains(QString(ClipboardType::PNG))) {
                thumbnail.image = "small";
                thumbnail.pictureSize = QSize(3000, 2000);
                thumbnail.pictureType = QString(ClipboardType::PNG);
            }
            return thumbnail;
        });
    }
};

TEST_F(LargeCopy, APictureIsPreparedOnAWorkerWhileTheGuiThreadGoesOn)
{
    createEngine();
    clipboard->startWatching();
    ClipboardContent picture;
    picture.setData(QString(ClipboardType::PNG), png(3000, 2000));
    systemClipboard.simulateCopy(picture);
    // What the user does meanwhile: the GUI thread answers.
    QTimer::singleShot(100, [this] { guiRan.release(); });
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }, 10000));
    EXPECT_FALSE(madeOnGuiThread);
    EXPECT_FALSE(waitedInVain);
    EXPECT_EQ(made, 1);
    const Clip clip = newestClip();
    EXPECT_EQ(clip.category, ClipKind::Image);
    EXPECT_TRUE(clip.hasThumbnail());
    EXPECT_EQ(clip.thumbnailImage(), QByteArray("small"));
    EXPECT_EQ(clip.pictureSize(), QSize(3000, 2000));
}

TEST_F(LargeCopy, CopiesMadeWhileAPictureIsPreparedFollowItInOrder)
{
    createEngine();
    clipboard->startWatching();
    ClipboardContent picture;
    picture.setData(QString(ClipboardType::PNG), png(400, 300));
    systemClipboard.simulateCopy(picture);
    spin(20);
    systemClipboard.simulateCopyText(QStringLiteral("after the picture"));
    spin(20);
    systemClipboard.simulateCopyText(QStringLiteral("last"));
    spin(50);
    // Nothing is stored before the picture.
    EXPECT_EQ(clipCount(QStringLiteral("History")), 0);
    guiRan.release();
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 3; }, 10000));
    const std::vector<Clip> clips = clipsOf(QStringLiteral("History"));
    EXPECT_EQ(clips[0].clipText, QStringLiteral("last"));
    EXPECT_EQ(clips[1].clipText, QStringLiteral("after the picture"));
    EXPECT_EQ(clips[2].category, ClipKind::Image);
    EXPECT_TRUE(clips[0].isSystemClip);
    EXPECT_FALSE(clips[2].isSystemClip);
    EXPECT_EQ(clipboard->seenChangeCount(), systemClipboard.changeCount());
}

TEST_F(LargeCopy, ASmallTextIsStoredAtOnce)
{
    createEngine();
    systemClipboard.simulateCopyText(QStringLiteral("small"));
    clipboard->checkForChangesInClipboard();
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }, 2000));
    EXPECT_EQ(made, 0);

    // Decided on the copy as the clipboard holds it.
    struct Case {
        const char* what;
        QList<ClipboardContent::Entry> formats;
        bool onWorker;
    };
    const QString text = QString(ClipboardType::String);
    const QString picture = QString(ClipboardType::PNG);
    const Case cases[] = {
        {"a small text", {{text, "small"}}, false},
        {"a large text", {{text, QByteArray(Clipboard::kLargeCopyBytes + 1, 'x')}}, true},
        {"a text and its HTML, large together",
         {{text, QByteArray(Clipboard::kLargeCopyBytes, 'x')},
          {QStringLiteral("public.html"), QByteArray(16, 'y')}},
         true},
        {"a picture", {{picture, png(4, 4)}}, true},
        {"a picture format sent empty beside a text", {{picture, {}}, {text, "small"}}, false},
    };
    for (const Case& c : cases) {
        ClipboardContent content;
        for (const ClipboardContent::Entry& format : c.formats)
            content.setData(format.first, format.second);
        EXPECT_EQ(Clipboard::readsOnWorker(content), c.onWorker) << c.what;
    }
}

// Storing a large picture (a resize to 10000 x 10000, say) keeps the GUI
// thread no longer than a moment: its bytes reach the store file from the
// worker that prepared it, where the GUI thread took as long to write them
// as the store takes.
TEST_F(LargeCopy, StoringALargePictureLeavesTheGuiThreadFree)
{
    // 48 MB that don't compress.
    QByteArray noise(48 * 1024 * 1024, Qt::Uninitialized);
    std::mt19937_64 random(68);
    for (qsizetype i = 0; i + 8 <= noise.size(); i += 8) {
        const quint64 word = random();
        std::memcpy(noise.data() + i, &word, 8);
    }
    // The processor time the GUI thread takes to write that much into the
    // store (a busy machine stretches the time on the clock, not this).
    StoreConnection* connection = stack->persistentContainer();
    ASSERT_TRUE(connection->execute("CREATE TABLE measure (b BLOB)"));
    const qint64 writeStart = GuiStallMeter::threadCpuNs();
    {
        StoreStatement insert = connection->prepare("INSERT INTO measure (b) VALUES (?1)");
        ASSERT_TRUE(insert.bind(1, noise).run());
    }
    const double writeMs = double(GuiStallMeter::threadCpuNs() - writeStart) / 1e6;
    ASSERT_TRUE(connection->execute("DROP TABLE measure"));

    createEngine();
    clipboard->startWatching();
    ClipboardContent picture;
    picture.setData(QString(ClipboardType::PNG), noise);
    guiRan.release();
    GuiStallMeter meter;
    meter.start();
    systemClipboard.simulateCopy(picture);
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }, 60000));
    meter.stop();
    EXPECT_LT(meter.longestBusyMs(), std::max(writeMs / 4, 20.0))
        << "the GUI thread took " << writeMs << " ms to write the picture";
    EXPECT_EQ(newestClip().clipDictionary().value(QString(ClipboardType::PNG)), noise);
}

// A text of tens of megabytes is read where it is prepared, on the worker:
// decoded, its kind and title found. On the GUI thread that took seconds (the
// whole text was lowered to see whether it was an SVG), and no menu opened
// meanwhile.
TEST_F(LargeCopy, ALargeTextIsReadOffTheGuiThread)
{
    // 60 MB of base64 in lines of 76 characters.
    QByteArray text;
    {
        std::mt19937_64 random(75);
        QByteArray raw(57, Qt::Uninitialized);
        text.reserve(60 * 1000 * 1000);
        while (text.size() < 60 * 1000 * 1000) {
            for (char& byte : raw)
                byte = char(random() & 0xff);
            text += raw.toBase64() + '\n';
        }
    }
    // The processor time the GUI thread takes to decode the text and lower
    // it once.
    const qint64 onceStart = GuiStallMeter::threadCpuNs();
    {
        const QString lowered = QString::fromUtf8(text).toLower();
        ASSERT_EQ(lowered.size(), text.size());
    }
    const double onceMs = double(GuiStallMeter::threadCpuNs() - onceStart) / 1e6;

    createEngine();
    clipboard->startWatching();
    guiRan.release();
    ClipboardContent copy;
    copy.setData(QString(ClipboardType::String), text);
    GuiStallMeter meter;
    meter.start();
    systemClipboard.simulateCopy(copy);
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }, 60000));
    meter.stop();
    EXPECT_LT(meter.longestBusyMs(), std::max(onceMs / 8, 40.0))
        << "the GUI thread took " << onceMs << " ms to decode and lower the text";
    EXPECT_FALSE(madeOnGuiThread);
    const Clip clip = newestClip();
    EXPECT_EQ(clip.category, ClipKind::Text);
    EXPECT_EQ(clip.clipText, QString::fromLatin1(text.left(2001)));
    EXPECT_EQ(clip.clipDictionary().value(QString(ClipboardType::String)), text);
}

// A paste of the whole text of a clip of megabytes (Ctrl+click on its row),
// with that clip the system clip: the paste counts the characters it pasted,
// and puts the system clip back once the paste was fetched. Both read or
// counted the text on the GUI thread, which took seconds at 100 MB: the
// characters are counted on a worker, and the system clip's data is read
// there.
TEST_F(LargeCopy, APasteOfMegabytesCountsAndRestoresOffTheGuiThread)
{
    const QString text = QStringLiteral("start ") + QString(30 * 1000 * 1000, QLatin1Char('t'));
    createEngine();
    clipboard->startWatching();
    guiRan.release(10);
    systemClipboard.simulateCopyText(text);
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }, 60000));
    systemClipboard.clearWrites();
    // The processor time the GUI thread takes to encode the text once.
    const qint64 onceStart = GuiStallMeter::threadCpuNs();
    ASSERT_EQ(text.toUtf8().size(), text.size());
    const double onceMs = double(GuiStallMeter::threadCpuNs() - onceStart) / 1e6;

    GuiStallMeter meter;
    meter.start();
    clipboard->pastePlainText(text);
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }, 10000));
    systemClipboard.simulateFetch();
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 60000));
    ASSERT_TRUE(waitFor(
        [&] { return settings->integerForKey(StatsKey::ClipPastedCharsCount) != 0; }, 60000));
    meter.stop();
    EXPECT_LT(meter.longestBusyMs(), std::max(onceMs * 3, 150.0))
        << "encoding the text once took the GUI thread " << onceMs << " ms";
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastedCharsCount), text.size());
    EXPECT_EQ(writtenTexts().last(), text);
}

} // namespace
