/*
 * Runs ScreenTextCapture from the selection of a region to the finished clip, with a scripted
 * selection and a scripted recogniser in place of the screen and the text recognition. A capture
 * starts with captureScreenText(), which leaves a callback in regions.pending; the test ends the
 * selection, the recogniser returns its prepared result, and captureEnded tells that all is over.
 * The outcome shows in the History list of a temporary store and in what the wiring's callbacks
 * noted in written, clipManagerShown and problems. The joining of recognised lines is tested on
 * its own, without a capture.
 */
#include "editors/ocr/ScreenTextCapture.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/capture/RegionCapture.h"
#include "platform/recognition/TextRecognizer.h"

#include "ConsoleCapture.h"
#include "StoreServices.h"
#include "Tools.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The user's selection: the test decides when and how it ends.
class ScriptedRegionCapture : public RegionCapture {
public:
    bool captureRegion(Done done) override
    {
        // One selection at a time: a request made while another is pending is refused and not
        // counted in selections.
        if (pending)
            return false;
        pending = std::move(done);
        ++selections;
        return true;
    }
    void select(const QImage& region) { finish(region); }
    // No image at all means the user cancelled, as opposed to an image that holds no text.
    void cancel() { finish(std::nullopt); }

    Done pending;
    int selections = 0;

private:
    void finish(const std::optional<QImage>& region)
    {
        // The callback is taken out and pending cleared before the call, so that a capture begun
        // from inside it would find the selection free. A moved-from callable need not be empty,
        // hence the explicit null. A selection must be pending when this is called.
        Done done = std::move(pending);
        pending = nullptr;
        done(region);
    }
};

// Reads the lines it was told to, and remembers the image it was given.
class ScriptedRecognizer : public TextRecognizer {
public:
    TextRecognition recognizeLines(const QImage& image) override
    {
        seenSize = image.size();
        return result;
    }
    // Lines without a problem are a normal reading, and no lines without a problem mean a region
    // without text. A problem text means that recognition could not run.
    TextRecognition result;
    QSize seenSize;
};

class ScreenTextCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        services.storeFolder = folder.filePath(QStringLiteral("store"));
        services.openSettings(folder.filePath(QStringLiteral("settings.plist")));
        services.openStore();
        // The wiring refers to the fixture's own regions and store, which lets the tests steer the
        // selection and look into the store while the capture uses them.
        ScreenTextCaptureServices wiring{regions, recognizer, *services.store};
        wiring.writeClipData = [this](const ClipDictionary& dictionary) { written << dictionary; };
        wiring.showClipManager = [this] { ++clipManagerShown; };
        wiring.showProblem = [this](const QString& why) { problems << why; };
        capture = std::make_unique<ScreenTextCapture>(std::move(wiring));
    }

    // Selects a region and waits for the capture to end.
    void captureRegion(const QImage& region)
    {
        bool ended = false;
        QObject::connect(capture.get(), &ScreenTextCapture::captureEnded, capture.get(),
                         [&] { ended = true; });
        capture->captureScreenText();
        ASSERT_TRUE(regions.pending);
        regions.select(region);
        ASSERT_TRUE(waitFor([&] { return ended; }, 5000));
        // The lambda refers to the local variable ended, so it must not stay connected after this
        // function returns, or the next capture would write to a dead variable.
        QObject::disconnect(capture.get(), &ScreenTextCapture::captureEnded, nullptr, nullptr);
    }

    static QImage region() { return QImage(800, 200, QImage::Format_RGB32); }

    QTemporaryDir folder;
    StoreServices services;
    ScriptedRegionCapture regions;
    // Shared with the capture through the wiring; the test keeps its own pointer to set the result
    // and read seenSize.
    std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    // Declared after services and regions, which its wiring refers to, so that it is destroyed
    // before them.
    std::unique_ptr<ScreenTextCapture> capture;
    QList<ClipDictionary> written;
    int clipManagerShown = 0;
    QStringList problems;
};

TEST(JoinRecognizedText, LinesEachEndWithALineFeed)
{
    const struct {
        QStringList lines;
        QString text;
    } cases[] = {
        {{"Quarterly report", "Revenue grew"}, "Quarterly report\nRevenue grew\n"},
        {{"One line"}, "One line\n"},
        {{}, "No text found"},
        {{"", "  "}, "No text found"},
        {{"a", "", "b"}, "a\nb\n"},
    };
    // Blank lines are left out, also those of spaces only, so "a", "", "b" gives "a\nb\n". If no
    // line remains, the fixed text comes without a line feed.
    for (const auto& c : cases)
        EXPECT_EQ(joinRecognizedText(c.lines), c.text) << c.lines.join('|').toStdString();
}

TEST_F(ScreenTextCaptureTest, TheTextBecomesHistoryClipZeroAndGoesOnTheClipboard)
{
    recognizer->result.lines = {"Quarterly report", "Revenue grew"};
    captureRegion(region());

    const QString text = QStringLiteral("Quarterly report\nRevenue grew\n");
    ASSERT_FALSE(services.textsOf("History").isEmpty());
    EXPECT_EQ(services.textsOf("History").first(), text);
    const Clip newest = services.clipsOf("History").front();
    EXPECT_EQ(newest.category, "Text");
    EXPECT_TRUE(newest.isSystemClip);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.first().value(QString(ClipboardType::String)), text.toUtf8());
    // The plain string is the only type written to the clipboard.
    EXPECT_EQ(written.first().size(), 1);
    EXPECT_EQ(clipManagerShown, 1);
    // The region's own pixels reached the recogniser.
    EXPECT_EQ(recognizer->seenSize, QSize(800, 200));
    EXPECT_FALSE(capture->isBusy());
}

TEST_F(ScreenTextCaptureTest, ARegionWithoutTextGivesTheNoTextClip)
{
    captureRegion(region());
    ASSERT_FALSE(services.textsOf("History").isEmpty());
    EXPECT_EQ(services.textsOf("History").first(), "No text found");
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.first().value(QString(ClipboardType::String)), QByteArray("No text found"));
}

TEST_F(ScreenTextCaptureTest, CancellingOrAFailedRecognitionMakesNoClip)
{
    // Escape: nothing is read, also not what an earlier capture selected.
    recognizer->result.lines = {"Earlier text"};
    captureRegion(region());
    // The first capture makes a clip of its own, so the comparison starts from here and the traces
    // it left in written and clipManagerShown are wiped.
    const QStringList before = services.textsOf("History");
    written.clear();
    clipManagerShown = 0;
    // A default QSize is invalid, so a single call of the recogniser would show as a valid size.
    recognizer->seenSize = QSize();

    capture->captureScreenText();
    regions.cancel();
    EXPECT_FALSE(capture->isBusy());
    EXPECT_FALSE(recognizer->seenSize.isValid());

    // A recognition that can't run says why on the console.
    ConsoleCapture console;
    // The fake gives this answer whatever the image is; the 1 x 1 region below merely matches the
    // message.
    recognizer->result =
        TextRecognition{{}, "the region of 1 x 1 pixels is too small to hold text"};
    captureRegion(QImage(1, 1, QImage::Format_RGB32));
    EXPECT_TRUE(console.lines().join('\n').contains("too small to hold text"));

    EXPECT_EQ(services.textsOf("History"), before);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(clipManagerShown, 0);
}

// Without its module (or its language data) the recogniser can't run: the
// user is told so once the capture is over, not only the console.
TEST_F(ScreenTextCaptureTest, ARecognitionThatCantRunSaysWhyOnScreen)
{
    recognizer->result = TextRecognition{
        {}, "text recognition is not available: the recognition module is not installed"};
    // Starts as true, so the check below passes only if the callback ran and found the capture no
    // longer busy.
    bool busyWhenTold = true;
    // writeClipData and showClipManager stay unset, and the captures below run without them.
    ScreenTextCaptureServices wiring{regions, recognizer, *services.store};
    wiring.showProblem = [&](const QString& why) {
        problems << why;
        busyWhenTold = capture->isBusy();
    };
    capture = std::make_unique<ScreenTextCapture>(std::move(wiring));
    captureRegion(region());
    ASSERT_EQ(problems.size(), 1);
    // The recogniser's reason is shown with a capital first letter and a full stop, followed by a
    // second line about the outcome.
    EXPECT_EQ(problems.first(), "Text recognition is not available: the recognition module is not "
                                "installed.\nNo clip was made.");
    EXPECT_FALSE(busyWhenTold);
    EXPECT_TRUE(services.textsOf("History").isEmpty());

    // A capture that read text, or read none, has nothing to say.
    problems.clear();
    recognizer->result = TextRecognition{{"Some text"}, QString()};
    captureRegion(region());
    recognizer->result = TextRecognition{};
    captureRegion(region());
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(ScreenTextCaptureTest, ASecondCaptureWhileOneIsUnderWayIsRefused)
{
    ConsoleCapture console;
    capture->captureScreenText();
    capture->captureScreenText();
    EXPECT_EQ(regions.selections, 1);
    // The fake does not count a refused request, so selections alone would not show who refused;
    // the console line shows that the second call was noticed.
    EXPECT_TRUE(console.lines().join('\n').contains("already under way"));
    regions.cancel();
    capture->captureScreenText();
    EXPECT_EQ(regions.selections, 2);
    // Ends the last selection, so that no capture is left pending when the fixture goes.
    regions.cancel();
}

} // namespace
