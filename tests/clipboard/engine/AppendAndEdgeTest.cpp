/*
 * Tests two behaviours of the clipboard engine against fakes: joining the next copy to the newest
 * clip, and opening or closing the browser when the mouse meets a screen edge while Control is
 * held. The append tests start watching, feed copies to a fake system clipboard and wait on the
 * history or the append flag, since capture is asynchronous. The edge tests mostly set a fake
 * mouse position and run the engine's check by hand, so results can be read at once. Both groups
 * judge the outcome by the calls recorded in the fake shell, among other things.
 */
#include "tests/clipboard/engine/EngineTestFixture.h"

#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"

#include <QTimer>
#include <QUrl>

class AppendMode : public EngineTestFixture {
protected:
    void SetUp() override
    {
        EngineTestFixture::SetUp();
        createEngine();
        clipboard->startWatching();
    }

    // Returning only once the count has risen by exactly one lets a test arm append mode
    // afterwards without this copy being the one joined. It also fails if the text was merged into
    // an existing clip.
    void copyAndWait(const QString& text)
    {
        const int before = clipCount(QStringLiteral("History"));
        systemClipboard.simulateCopyText(text);
        ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == before + 1; }));
    }
};

TEST_F(AppendMode, NextCopyIsJoinedToTheNewestClip)
{
    copyAndWait(QStringLiteral("abc"));
    const qint64 copiedChars = settings->integerForKey(StatsKey::ClipCopiedCharsCount);
    // Forget earlier writes so that the single write awaited below can only be the merged clip.
    systemClipboard.clearWrites();
    clipboard->appendNextCopy();
    systemClipboard.simulateCopyText(QStringLiteral("def"));
    ASSERT_TRUE(waitFor([&] { return !clipboard->appendsNextCopy(); }));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("abc\ndef")});
    // The counter grows by the length of the merged text, 3 + 1 + 3 = 7 with the newline, not by
    // the 3 characters just copied.
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipCopiedCharsCount), copiedChars + 7);
    // The list was not cleared after the first copy, so one entry also shows that an ordinary copy
    // gives no feedback.
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("feedback")});
    // The merged clip goes back on the clipboard, and is not captured.
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 1; }, 1000));
    EXPECT_EQ(writtenTexts().first(), QStringLiteral("abc\ndef"));
    // Leaves time for a capture of the written-back clip to show up; without the pause the count
    // could pass too early.
    spin(200);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);
}

// The application had nothing to copy: append mode ends after its bound,
// and the user's next copy, much later, is a clip of its own.
TEST_F(AppendMode, AppendModeEndsWhenItsCopyDoesNotCome)
{
    copyAndWait(QStringLiteral("abc"));
    clipboard->appendNextCopy();
    EXPECT_TRUE(clipboard->appendsNextCopy());
    EXPECT_TRUE(
        waitFor([&] { return !clipboard->appendsNextCopy(); }, Clipboard::kAppendWaitMs + 1000));
    copyAndWait(QStringLiteral("much later"));
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{QStringLiteral("much later"), QStringLiteral("abc")}));
    // A copy within the bound is appended, and ends append mode.
    clipboard->appendNextCopy();
    systemClipboard.simulateCopyText(QStringLiteral("def"));
    ASSERT_TRUE(waitFor([&] { return !clipboard->appendsNextCopy(); }));
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{QStringLiteral("much later\ndef"), QStringLiteral("abc")}));
}

TEST_F(AppendMode, WithNothingToJoinTheCopyBecomesANewClip)
{
    clipboard->appendNextCopy();
    systemClipboard.simulateCopyText(QStringLiteral("first ever"));
    // Waits on the history rather than the flag, so the next check shows that append mode is
    // already over once the clip is there.
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    EXPECT_FALSE(clipboard->appendsNextCopy());
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("first ever")});
}

TEST_F(AppendMode, CopiedFilesBecomeTheirPathsAsANewClip)
{
    copyAndWait(QStringLiteral("abc"));
    clipboard->appendNextCopy();
    // Only a file URL is offered, with no text form. The space in the name shows that the clip
    // holds a local path, not a percent-encoded URL.
    ClipboardContent files;
    files.setData(ClipboardType::FileURL,
                  clipboardDataFromFileUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))}));
    systemClipboard.simulateCopy(files);
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 2; }));
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("abc")}));
}

TEST_F(AppendMode, RichTextIsJoinedAndWebFormsDropped)
{
    ClipboardContent first;
    first.setString(ClipboardType::String, QStringLiteral("one"));
    first.setData(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    // Only the first copy has HTML. Kept in the merged clip, it would still say "one" while the
    // other forms say "one" and "two".
    first.setData(ClipboardType::HTML, "<p>one</p>");
    systemClipboard.simulateCopy(first);
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    clipboard->appendNextCopy();
    ClipboardContent second;
    second.setString(ClipboardType::String, QStringLiteral("two"));
    second.setData(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("two")));
    systemClipboard.simulateCopy(second);
    ASSERT_TRUE(waitFor([&] { return !clipboard->appendsNextCopy(); }));
    const ClipDictionary merged = newestClip().clipDictionary();
    EXPECT_EQ(merged.value(ClipboardType::String), "one\ntwo");
    EXPECT_EQ(Rtf::plainText(merged.value(ClipboardType::RTF)), QStringLiteral("one\ntwo"));
    EXPECT_FALSE(merged.contains(ClipboardType::HTML));
}

// Starts each test with the edge setting on, the right side chosen and Control held.
class EdgeTrigger : public EngineTestFixture {
protected:
    void SetUp() override
    {
        EngineTestFixture::SetUp();
        settings->setBool(DefaultsKey::CursorTouchSide, true);
        settings->setString(DefaultsKey::CursorAgainstSide, QStringLiteral("Right"));
        // Two monitors side by side; the second is taller and starts at x 1440.
        environment.screens = {QRect(0, 0, 1440, 900), QRect(1440, -200, 1920, 1200)};
        createEngine();
        clipboard->setKeyIsDown(true);
    }

    // Runs the check directly, so no timer or waiting is involved.
    void moveTo(int x, int y)
    {
        environment.mouse = QPoint(x, y);
        clipboard->checkForChangesInClipboard();
    }
};

TEST_F(EdgeTrigger, OpensOnceClosesOnReturnAndOpensAgain)
{
    // The first monitor covers x 0 to 1439, so 1435 is near its right edge, not on it, and still
    // counts. The edge counts although the second monitor adjoins it.
    moveTo(1435, 300);
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("open Right")});
    // Staying at the edge is one visit, however many checks run.
    for (int i = 0; i < 5; ++i)
        moveTo(1436, 300);
    EXPECT_EQ(shell.calls.size(), 1);
    // A check away from the edge with Control held arms the trigger again; the next visit then
    // closes the open browser.
    moveTo(700, 300);
    moveTo(1439, 300);
    EXPECT_EQ(shell.calls.last(), QStringLiteral("close"));
    moveTo(700, 300);
    moveTo(1439, 300);
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("open Right"), QStringLiteral("close"),
                                        QStringLiteral("open Right")}));
}

TEST_F(EdgeTrigger, WorksOnEveryMonitorInItsOwnCoordinates)
{
    settings->setString(DefaultsKey::CursorAgainstSide, QStringLiteral("Top/Center"));
    // The middle of the second monitor's top edge (its top is at y -200).
    moveTo(1440 + 960, -195);
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("open Top/Center")});
    // Marks the browser as closed so that the next edge visit asks for an open, not a close.
    shell.browserOpen = false;
    moveTo(1440 + 960, 400);
    settings->setString(DefaultsKey::CursorAgainstSide, QStringLiteral("Bottom"));
    // The second monitor spans y -200 to 999, so 995 is near its bottom, though it lies below the
    // first monitor's 900 rows.
    moveTo(1500, 995);
    EXPECT_EQ(shell.calls.last(), QStringLiteral("open Bottom"));
}

TEST_F(EdgeTrigger, ControlUpOrSettingOffChangesNothing)
{
    clipboard->setKeyIsDown(false);
    moveTo(1439, 300);
    settings->setBool(DefaultsKey::CursorTouchSide, false);
    clipboard->setKeyIsDown(true);
    moveTo(1439, 300);
    EXPECT_TRUE(shell.calls.isEmpty());

    // Releasing Control at the edge and pressing it again does not fire twice.
    settings->setBool(DefaultsKey::CursorTouchSide, true);
    // The visits made with Control up or the setting off must not have used up the trigger, so
    // this one opens.
    moveTo(1439, 300);
    clipboard->setKeyIsDown(false);
    // Leaving the edge while Control is up does not arm the trigger again, unlike leaving it with
    // Control held.
    moveTo(600, 300);
    clipboard->setKeyIsDown(true);
    moveTo(1439, 300);
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("open Right")});
}

TEST_F(EdgeTrigger, TheMouseIsWatchedOnlyWhileControlIsHeld)
{
    // Counts active timers among all descendants of the engine, since findChildren searches
    // recursively by default.
    auto runningTimers = [&] {
        int running = 0;
        for (const QTimer* timer : clipboard->findChildren<QTimer*>())
            running += timer->isActive() ? 1 : 0;
        return running;
    };
    clipboard->setKeyIsDown(false);
    clipboard->startWatching();
    spin(50);
    EXPECT_EQ(runningTimers(), 0);

    // Control held: pushing the mouse against the edge opens the browser
    // with no copy and no other tick.
    clipboard->setKeyIsDown(true);
    // Read with no wait in between, so the key press itself must start the timer.
    EXPECT_EQ(runningTimers(), 1);
    // Sets the position without moveTo, which would run the check itself and hide whether the
    // timer does.
    environment.mouse = QPoint(1439, 300);
    ASSERT_TRUE(waitFor([&] { return !shell.calls.isEmpty(); }, 3000));
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("open Right")});
    clipboard->setKeyIsDown(false);
    EXPECT_EQ(runningTimers(), 0);

    // With the edge switched off, holding Control watches nothing.
    settings->setBool(DefaultsKey::CursorTouchSide, false);
    clipboard->setKeyIsDown(true);
    EXPECT_EQ(runningTimers(), 0);
}

TEST_F(EdgeTrigger, WithoutAShellItOnlySaysWhereTheBrowserWouldOpen)
{
    clipboard->setShell(nullptr);
    testing::internal::CaptureStdout();
    moveTo(1439, 300);
    moveTo(1439, 300);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Right"), std::string::npos);
    // Two checks at the edge print one line, so the once-per-visit rule holds without a shell too.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}
