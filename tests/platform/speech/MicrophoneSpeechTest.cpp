/*
 * Plays a recorded phrase into a test sound sink with pacat and waits for the recogniser to report
 * the words through its signals. One test goes through start, stop and a second start on the same
 * object; the other gives it a model that is not there. The suite brings up PulseAudio first, and
 * the waits keep the event loop running so that the signals can arrive.
 */
#include "platform/speech/MicrophoneSpeechRecognizer.h"

#include "TestSession.h"
#include "Tools.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

// Plays a 16 kHz mono recording into the test's sound sink, which the
// session's microphone hears.
std::unique_ptr<QProcess> playIntoTheSink(const QString& file)
{
    // The raw file has no header, so pacat has to be told the sample format, rate and channel
    // count.
    std::unique_ptr<QProcess> player(
        startTool(QStringLiteral("pacat"),
                  {QStringLiteral("--playback"), QStringLiteral("--device=tessarine_test_sink"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                   QStringLiteral("--channels=1"), QStringLiteral("--raw"), file}));
    return player;
}

class MicrophoneSpeechTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensurePulseAudio()); }
};

TEST_F(MicrophoneSpeechTest, WordsPlayedIntoTheMicrophoneAreHeard)
{
    MicrophoneSpeechRecognizer recognizer;
    QStringList heard;
    QStringList failures;
    QObject::connect(&recognizer, &SpeechRecognizer::textChanged, &recognizer,
                     [&](const QString& text) { heard << text; });
    QObject::connect(&recognizer, &SpeechRecognizer::failed, &recognizer,
                     [&](const QString& message) { failures << message; });
    ASSERT_TRUE(recognizer.start()) << recognizer.errorString().toStdString();
    EXPECT_TRUE(recognizer.isListening());

    // The model loads on the decoding thread meanwhile; the audio waits.
    auto player = playIntoTheSink(kRecording);
    // Compares the latest text alone, since earlier ones may hold part of the phrase. The long
    // limit also covers loading the model.
    EXPECT_TRUE(waitFor(
        [&] { return !heard.isEmpty() && heard.last() == QStringLiteral("go forward ten meters"); },
        60000))
        << heard.join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    player->waitForFinished(10000);

    // Nothing arrives once it has stopped, and a new start begins anew.
    recognizer.stop();
    EXPECT_FALSE(recognizer.isListening());
    // Counted after the stop, so that texts delivered before it don't matter.
    const qsizetype before = heard.size();
    auto again = playIntoTheSink(kRecording);
    again->waitForFinished(10000);
    // The condition is never true: this just runs the event loop for half a second, so that a late
    // signal would be counted.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(heard.size(), before);

    ASSERT_TRUE(recognizer.start());
    auto third = playIntoTheSink(kRecording);
    EXPECT_TRUE(waitFor(
        [&] {
            // The last text is still the phrase from the first round. Without the size check this
            // would pass at once, before anything new was heard.
            return heard.size() > before && heard.last() == QStringLiteral("go forward ten meters");
        },
        30000))
        << heard.join(QLatin1String(" | ")).toStdString();
    third->waitForFinished(10000);
    recognizer.stop();
}

TEST_F(MicrophoneSpeechTest, AMissingModelIsSaidAndNothingRuns)
{
    PocketSphinxDecoder::Model model = PocketSphinxDecoder::Model::usEnglish();
    // The rest of the model stays as installed, so the failure can come from this path alone.
    // start() reports it at once by its return value.
    model.acousticModel = QStringLiteral("/nonexistent/en-us");
    MicrophoneSpeechRecognizer recognizer(model);
    EXPECT_FALSE(recognizer.start());
    EXPECT_FALSE(recognizer.isListening());
    EXPECT_TRUE(recognizer.errorString().contains("pocketsphinx-en-us"));
}

} // namespace
