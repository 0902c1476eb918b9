/*
 * Drives SpeechToText and DictationController with a fake recogniser, so that words, break-offs
 * and failed starts come exactly when a test asks for them. Words go from recognizer.hear()
 * through SpeechToText to the dictationHeard signal of guiUpdates, which the fixture gathers in
 * posted, while alerts end up in a fake presenter. Restarts come after a pause, so the tests about
 * them wait for a condition or let a fixed time pass. The last test stands apart and covers the
 * speech notice's check box and its wait for OK.
 */
#include "editors/dictation/DictationController.h"
#include "editors/dictation/SpeakTextAlert.h"
#include "editors/dictation/SpeechToText.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeSpeechRecognizer.h"

#include "ConsoleCapture.h"
#include "Tools.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The condition never holds, so this waits out the full time. It serves checks that nothing more
// happens, where there is no event to wait for.
void spin(int milliseconds)
{
    waitFor([] { return false; }, milliseconds);
}

class DictationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        alert = std::make_unique<Alert>(&alerts, settings.get());
        // Tests read posted right after hear(), so they rely on this connection delivering within
        // the emitting call.
        QObject::connect(&guiUpdates, &GuiUpdateRequests::dictationHeard, &owner,
                         [this](const QString& transcript) { posted << transcript; });
    }

    QTemporaryDir folder;
    // Created in SetUp because its path lies inside folder. alert holds a raw pointer to it and is
    // declared later, so alert is destroyed first.
    std::unique_ptr<Settings> settings;
    FakeAlertPresenter alerts;
    std::unique_ptr<Alert> alert;
    GuiUpdateRequests guiUpdates;
    QObject owner;
    QStringList posted;
    FakeSpeechRecognizer recognizer;
};

TEST_F(DictationTest, EveryChangeOfTheTextIsAnnouncedOnce)
{
    SpeechToText stt(recognizer, guiUpdates);
    ASSERT_TRUE(stt.startRecording());
    recognizer.hear("go");
    recognizer.hear("go forward");
    // hear() passes the whole text so far, not the new words alone. Repeating the same text is no
    // change: three calls give two posts.
    recognizer.hear("go forward");
    EXPECT_EQ(stt.resultString(), "go forward");
    EXPECT_EQ(posted, QStringList({"go", "go forward"}));

    // Nothing after the stop.
    stt.stopRecording();
    EXPECT_FALSE(recognizer.isListening());
    recognizer.breakOff("late error");
    // 700 ms outlasts the half-second pause before a first restart, so a restart wrongly set off
    // by the late error would raise starts to 2.
    spin(700);
    EXPECT_EQ(recognizer.starts, 1);
    EXPECT_EQ(posted.size(), 2);
}

TEST_F(DictationTest, BreakOffsRestartWithGrowingPausesAndKeepTheWordsThenGiveUp)
{
    ConsoleCapture console;
    SpeechToText stt(recognizer, guiUpdates);
    QStringList gaveUp;
    QObject::connect(&stt, &SpeechToText::gaveUp, &owner,
                     [&](const QString& message) { gaveUp << message; });
    ASSERT_TRUE(stt.startRecording());
    recognizer.hear("go forward");

    // A break-off: listening starts again half a second later, and what was
    // said before stays at the head of the text.
    QElapsedTimer since;
    since.start();
    recognizer.breakOff("the microphone stopped");
    EXPECT_FALSE(recognizer.isListening());
    ASSERT_TRUE(waitFor([&] { return recognizer.isListening(); }, 3000));
    // The bound lies below the half second because a coarse Qt timer may fire a little early.
    EXPECT_GE(since.elapsed(), 400);
    recognizer.hear("ten meters");
    // After a restart the recogniser reports only the new words; the earlier ones are put in
    // front, joined by a space.
    EXPECT_EQ(stt.resultString(), "go forward ten meters");

    // Break-offs in a row: after three restarts it stops for good and says why.
    recognizer.startProblem = "no microphone";
    // starts already counts the first start and the restart above, so only the difference tells
    // how many attempts follow.
    const int before = recognizer.starts;
    recognizer.breakOff("the microphone stopped");
    ASSERT_TRUE(waitFor([&] { return !gaveUp.isEmpty(); }, 8000));
    EXPECT_EQ(recognizer.starts - before, SpeechToText::kMaxRestarts);
    // The message handed on is the one from the failed starts, not the one from the break-off.
    EXPECT_EQ(gaveUp, QStringList({"no microphone"}));
    EXPECT_FALSE(stt.started());
    spin(1200);
    EXPECT_EQ(recognizer.starts - before, SpeechToText::kMaxRestarts);
    EXPECT_TRUE(console.lines().join('\n').contains("Re-starting recognition..."));
}

TEST_F(DictationTest, ADictationThatCannotStartSaysWhyAndKeepsNothing)
{
    DictationController controller({*settings, guiUpdates, *alert, recognizer, nullptr});
    recognizer.startProblem = "No microphone was found. Connect one and try again.";
    EXPECT_FALSE(controller.setDictation(true));
    // A failed start leaves no engine behind, so the next setDictation(true) begins anew.
    EXPECT_EQ(controller.stt(), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().informativeText, recognizer.startProblem);

    recognizer.startProblem.clear();
    EXPECT_TRUE(controller.setDictation(true));
    recognizer.hear("hello");
    EXPECT_EQ(controller.dictationText(), "hello");
    EXPECT_TRUE(controller.setDictation(false));
    EXPECT_EQ(controller.stt(), nullptr);
    EXPECT_EQ(controller.dictationText(), QString());
    EXPECT_FALSE(recognizer.isListening());
}

TEST_F(DictationTest, GivingUpEndsTheShellsDictationAndTellsTheUser)
{
    int ended = 0;
    DictationController controller({*settings, guiUpdates, *alert, recognizer, [&] { ++ended; }});
    ASSERT_TRUE(controller.setDictation(true));
    recognizer.startProblem = "the speech model can't be loaded";
    recognizer.breakOff("the speech model can't be loaded");
    ASSERT_TRUE(waitFor([&] { return ended == 1; }, 8000));
    EXPECT_EQ(controller.stt(), nullptr);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains("Dictation has stopped"));
}

TEST_F(DictationTest, TheNoticesCheckBoxStoresItsState)
{
    SpeakTextAlert notice(*settings);
    notice.checkBox()->click();
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::DontShowSpeech));
    // Clearing the box stores an explicit false instead of removing the key: contains() stays true
    // while boolForKey() gives false.
    notice.checkBox()->click();
    EXPECT_TRUE(settings->contains(DefaultsKey::DontShowSpeech));
    EXPECT_FALSE(settings->boolForKey(DefaultsKey::DontShowSpeech));

    // OK ends the notice's wait.
    QTimer::singleShot(50, &notice, [&] { notice.okPressed(); });
    // showWindow() returns only after okPressed(), so the timer has to be set before this call.
    notice.showWindow();
    EXPECT_TRUE(notice.alertResult);
    EXPECT_FALSE(notice.isVisible());
}

} // namespace
