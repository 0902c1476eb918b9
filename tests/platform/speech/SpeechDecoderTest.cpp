/*
 * Gives recorded speech straight to PocketSphinxDecoder, with no sound server between, and checks
 * the text that builds up. One decoder serves the fixture's tests and SetUp() resets it before
 * each, so no words carry over. Audio goes in through feed(), finishUtterance() closes what is
 * still open, and text() is read after that. The missing-model test makes its own decoder.
 */
#include "platform/speech/PocketSphinxDecoder.h"

#include "Tools.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kTestData = QStringLiteral("/usr/share/pocketsphinx/test/data/");

QByteArray recording(const QString& name)
{
    QFile file(kTestData + name);
    // A recording that can't be opened gives an empty array, which the tests notice by an empty
    // result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the pocketsphinx_continuous program hears in a recording.
QString continuousHears(const QString& name)
{
    const ToolResult result = runTool(QStringLiteral("pocketsphinx_continuous"),
                                      {QStringLiteral("-infile"), kTestData + name,
                                       QStringLiteral("-logfn"), QStringLiteral("/dev/null")},
                                      {}, 120000);
    // Line ends and runs of white space become single spaces, which is how text() separates
    // utterances.
    return QString::fromUtf8(result.out).simplified();
}

// Feeds audio in pieces of a tenth of a second, as the microphone does.
void feed(PocketSphinxDecoder& decoder, const QByteArray& audio, int* changes = nullptr)
{
    const auto* samples = reinterpret_cast<const qint16*>(audio.constData());
    const qsizetype count = audio.size() / 2;
    constexpr qsizetype piece = PocketSphinxDecoder::kSampleRate / 10;
    // The last piece may be shorter: at 16000 samples a second, 4000 samples go in as 1600, 1600
    // and 800.
    for (qsizetype at = 0; at < count; at += piece) {
        // process() has to stand first in the condition. The other way round, a call without a
        // counter would skip the audio altogether.
        if (decoder.process(samples + at, qMin(piece, count - at)) && changes)
            ++*changes;
    }
}

class SpeechDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_decoder = new PocketSphinxDecoder(); }
    static void TearDownTestSuite()
    {
        delete s_decoder;
        s_decoder = nullptr;
    }
    void SetUp() override
    {
        // When this fails the test body does not run, so the tests can use the decoder without
        // asking again.
        ASSERT_TRUE(s_decoder->isReady()) << s_decoder->error().toStdString();
        s_decoder->reset();
    }

    static PocketSphinxDecoder* s_decoder;
};

PocketSphinxDecoder* SpeechDecoderTest::s_decoder = nullptr;

TEST_F(SpeechDecoderTest, HearsWhatTheContinuousRecogniserHears)
{
    const QByteArray audio = recording(QStringLiteral("goforward.raw"));
    ASSERT_FALSE(audio.isEmpty());
    int changes = 0;
    feed(*s_decoder, audio, &changes);
    s_decoder->finishUtterance();
    const QString expected = continuousHears(QStringLiteral("goforward.raw"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(s_decoder->text(), expected);
    // Words arrive while the speaker is still speaking.
    EXPECT_GT(changes, 1);
}

TEST_F(SpeechDecoderTest, FinishedUtterancesAreKept)
{
    // The size is in bytes and a sample takes two, so this is one second of silence.
    const QByteArray silence(PocketSphinxDecoder::kSampleRate * 2, '\0');
    feed(*s_decoder, recording(QStringLiteral("goforward.raw")));
    feed(*s_decoder, silence);
    // Read without finishUtterance(): the silence has to end the first utterance by itself.
    const QString first = s_decoder->text();
    EXPECT_FALSE(first.isEmpty());
    feed(*s_decoder, recording(QStringLiteral("goforward.raw")));
    s_decoder->finishUtterance();
    // The same recording must give the same words twice, joined by one space, with the first
    // utterance left as it was.
    EXPECT_EQ(s_decoder->text(), first + QLatin1Char(' ') + first);

    // A reset forgets everything; silence gives no words.
    s_decoder->reset();
    int changes = 0;
    feed(*s_decoder, silence, &changes);
    s_decoder->finishUtterance();
    EXPECT_EQ(s_decoder->text(), QString());
    EXPECT_EQ(changes, 0);
}

TEST(SpeechModel, AMissingModelIsNamed)
{
    PocketSphinxDecoder::Model model = PocketSphinxDecoder::Model::usEnglish();
    // The unchanged model has no problem, so the one reported below comes from the dictionary
    // path.
    EXPECT_EQ(model.problem(), QString());
    model.dictionary = QStringLiteral("/nonexistent/cmudict.dict");
    EXPECT_TRUE(model.problem().contains("/nonexistent/cmudict.dict"));
    PocketSphinxDecoder decoder(model);
    EXPECT_FALSE(decoder.isReady());
    EXPECT_FALSE(decoder.error().isEmpty());
    const qint16 samples[4] = {};
    // A decoder that is not ready takes audio without harm and reports no change.
    EXPECT_FALSE(decoder.process(samples, 4));
}

} // namespace
