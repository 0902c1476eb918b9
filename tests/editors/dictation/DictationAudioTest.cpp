// Dictation on the real recogniser: a recording played into the test's sound
// sink (the session's microphone) while dictation runs.

#include "editors/dictation/DictationController.h"

#include "app/windows/GuiUpdateRequests.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "platform/speech/MicrophoneSpeechRecognizer.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include "TestSession.h"
#include "Tools.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Raw samples carry no header, so the player below has to be told the format: 16-bit
// little-endian, 16000 Hz, one channel.
const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

TEST(DictationAudio, WordsSaidIntoTheMicrophoneReachTheDictationText)
{
    ASSERT_TRUE(TestSession::instance().ensurePulseAudio());
    const ToolResult continuous = runTool(QStringLiteral("pocketsphinx_continuous"),
                                          {QStringLiteral("-infile"), kRecording,
                                           QStringLiteral("-logfn"), QStringLiteral("/dev/null")},
                                          {}, 120000);
    // The expected words come from running the command-line recogniser on the same recording, so
    // they follow whatever model is installed. Line breaks and repeated spaces are folded into
    // single spaces before comparing.
    const QString expected = QString::fromUtf8(continuous.out).simplified();
    ASSERT_FALSE(expected.isEmpty());

    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("s.plist")));
    FakeAlertPresenter alerts;
    Alert alert(&alerts, &settings);
    GuiUpdateRequests guiUpdates;
    int announced = 0;
    QObject owner;
    QString heard;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::dictationHeard, &owner,
                     [&](const QString& transcript) {
                         heard = transcript;
                         ++announced;
                     });
    // Declared before the controller, which is built from it, so that it is destroyed after the
    // controller.
    MicrophoneSpeechRecognizer recognizer;
    DictationController dictation({settings, guiUpdates, alert, recognizer, nullptr});
    // Listening has to start before the player does, or the first words would be lost. On failure
    // the first alert's text explains why.
    ASSERT_TRUE(dictation.setDictation(true))
        << alerts.requests.value(0).informativeText.toStdString();

    std::unique_ptr<QProcess> player(
        startTool(QStringLiteral("pacat"),
                  {QStringLiteral("--playback"), QStringLiteral("--device=tessarine_test_sink"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                   QStringLiteral("--channels=1"), QStringLiteral("--raw"), kRecording}));
    // The recording plays in real time and recognition follows behind it, hence the long limit.
    EXPECT_TRUE(waitFor([&] { return dictation.dictationText() == expected; }, 60000))
        << dictation.dictationText().toStdString() << " / " << expected.toStdString();
    EXPECT_GE(announced, 1);
    // There may be several announcements on the way; the last one must hold the whole text.
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(alerts.requests.isEmpty());
    player->waitForFinished(10000);
    // Turning dictation off must clear the text and also release the recogniser.
    dictation.setDictation(false);
    EXPECT_EQ(dictation.dictationText(), QString());
    EXPECT_FALSE(recognizer.isListening());
}

} // namespace
