/*
 * Tests the sound list, the shipped WAV files, real playback and the WAV parser. Playback is
 * judged by ear, so to speak: SinkRecorder runs parec on the test sink's monitor, and the tests
 * compare the loudest sample heard after a play call with limits. The recorder has to be running
 * before the sound starts, and is reset between sounds so that an earlier peak does not count for
 * the next one.
 */
#include "platform/media/PulseSound.h"
#include "platform/media/WavFile.h"

#include "ConsoleCapture.h"
#include "TestSession.h"
#include "Tools.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Records what the test sink plays, as 16-bit mono samples.
class SinkRecorder {
public:
    SinkRecorder()
    {
        // The session's microphone reads the sink's monitor too, so the
        // recorder is ready once there is one more reader than before.
        const qsizetype before = sourceOutputs();
        // Raw little-endian 16-bit mono gives two bytes per sample and no header, which is what
        // peak() decodes.
        m_process.reset(startTool(QStringLiteral("parec"),
                                  {QStringLiteral("--device=tessarine_test_sink.monitor"),
                                   QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                   QStringLiteral("--channels=1"), QStringLiteral("--rate=44100"),
                                   QStringLiteral("--latency-msec=20")}));
        // parec starts in its own time; a sound played before it is connected would be missed.
        waitFor([before] { return sourceOutputs() > before; }, 10000);
    }
    ~SinkRecorder()
    {
        // parec records until it is stopped. Waiting for its end keeps the QProcess from being
        // destroyed while the process still runs.
        m_process->kill();
        m_process->waitForFinished(5000);
    }

    // The loudest sample heard since the last reset.
    int peak()
    {
        // New output is added to what was kept, so the peak can only grow until reset(). An odd
        // last byte is left out of the loop until its other half arrives. The cast to int comes
        // before qAbs because the absolute value of -32768 does not fit 16 bits.
        m_data += m_process->readAllStandardOutput();
        int loudest = 0;
        for (qsizetype i = 0; i + 1 < m_data.size(); i += 2)
            loudest = qMax(loudest, qAbs(int(qFromLittleEndian<qint16>(m_data.constData() + i))));
        return loudest;
    }
    void reset()
    {
        // Bytes still waiting in the pipe belong to the earlier sound and must go too, or the next
        // peak() would count them.
        m_process->readAllStandardOutput();
        m_data.clear();
    }

private:
    static qsizetype sourceOutputs()
    {
        const QByteArray listed = runTool(QStringLiteral("pactl"),
                                          {QStringLiteral("list"), QStringLiteral("source-outputs"),
                                           QStringLiteral("short")})
                                      .out.trimmed();
        // One reader is listed per line, and trimming took the last newline: two readers leave one
        // newline, giving 2. An empty list needs its own case, as it would otherwise count as 1.
        return listed.isEmpty() ? 0 : listed.count('\n') + 1;
    }

    std::unique_ptr<QProcess> m_process;
    QByteArray m_data;
};

// Returns the peak of the whole sound, not the sample that first passed the limit. On a timeout it
// still returns what was heard, so the caller's own expectation has to catch the failure.
int waitForPeak(SinkRecorder& recorder, int above, int timeoutMs = 5000)
{
    int peak = 0;
    waitFor(
        [&] {
            peak = recorder.peak();
            return peak > above;
        },
        timeoutMs);
    // The rest of the sound.
    waitFor([] { return false; }, 1200);
    return recorder.peak();
}

TEST(Sound, TheFifteenTitles)
{
    EXPECT_EQ(Sound::titles(),
              QStringList({"None", "Basso", "Blow", "Bottle", "Frog", "Funk", "Glass", "Hero",
                           "Morse", "Ping", "Pop", "Purr", "Sosumi", "Submarine", "Tink"}));
    EXPECT_FALSE(Sound::exists(QStringLiteral("None")));
    // Names are matched with their case.
    EXPECT_FALSE(Sound::exists(QStringLiteral("morse")));
    EXPECT_TRUE(Sound::exists(QStringLiteral("Purr")));
}

TEST(Sound, EverySoundIsShippedAsShortPcm)
{
    for (const QString& name : Sound::titles()) {
        if (name == QLatin1String("None"))
            continue;
        QFile file(Sound::resourcePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const std::optional<WavFile> wav = WavFile::parse(file.readAll());
        ASSERT_TRUE(wav.has_value()) << name.toStdString();
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->sampleRate, 44100);
        EXPECT_EQ(wav->bitsPerSample, 16);
        // Two bytes per mono sample at 44100 samples a second: 88200 bytes last one second.
        const double seconds = wav->samples.size() / 2.0 / 44100.0;
        EXPECT_GT(seconds, 0.04) << name.toStdString();
        EXPECT_LT(seconds, 1.5) << name.toStdString();
    }
}

TEST(Sound, PlaysOnTheDefaultOutputAtTheVolumeAsked)
{
    ASSERT_TRUE(TestSession::instance().ensurePulseAudio());
    // With the sink at full volume, the recorded peaks depend on the sound and the volume asked
    // for.
    runTool(QStringLiteral("pactl"),
            {QStringLiteral("set-sink-volume"), QStringLiteral("tessarine_test_sink"),
             QStringLiteral("100%")});
    ConsoleCapture console;
    PulseSound sound;
    SinkRecorder recorder;

    sound.play(QStringLiteral("Morse"));
    const int full = waitForPeak(recorder, 1000);
    EXPECT_GT(full, 12000);

    recorder.reset();
    sound.play(QStringLiteral("Morse"), 0.25f);
    const int quarter = waitForPeak(recorder, 300);
    // The volume scales the amplitude: with a full peak of 20000, the quarter must land between
    // 3000 and 7000.
    EXPECT_GT(quarter, full * 0.15) << quarter << " of " << full;
    EXPECT_LT(quarter, full * 0.35) << quarter << " of " << full;
    std::printf("peak at full volume %d, at a quarter %d\n", full, quarter);

    // Another sound, played twice at once: both are mixed in, nothing waits.
    recorder.reset();
    sound.play(QStringLiteral("Purr"));
    sound.play(QStringLiteral("Purr"));
    EXPECT_GT(waitForPeak(recorder, 1000), 1000);
    EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
}

TEST(Sound, NamesWithoutASoundPlayNothing)
{
    ASSERT_TRUE(TestSession::instance().ensurePulseAudio());
    ConsoleCapture console;
    PulseSound sound;
    SinkRecorder recorder;
    recorder.reset();
    sound.play(QStringLiteral("None"));
    sound.play(QStringLiteral("Nonexistent"));
    sound.play(QString());
    waitFor([] { return false; }, 800);
    // Samples reach up to 32768, so a peak under 50 counts as silence.
    EXPECT_LT(recorder.peak(), 50);
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST(WavFile, RefusesWhatIsNotPcm)
{
    EXPECT_FALSE(WavFile::parse(QByteArray()).has_value());
    EXPECT_FALSE(WavFile::parse("RIFF\x04\0\0\0WAVE").has_value());
    // The explicit lengths keep the zero bytes, which would otherwise end the string. The 16 after
    // "fmt " is the size of the format block that follows.
    QByteArray header("RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20);
    QByteArray format(16, '\0');
    qToLittleEndian<quint16>(3, format.data()); // floating point
    // Offset 2 holds the channels, 4 the sample rate and 14 the bits per sample. The fields
    // between stay zero, and the parser is expected to accept that below.
    qToLittleEndian<quint16>(1, format.data() + 2);
    qToLittleEndian<quint32>(44100, format.data() + 4);
    qToLittleEndian<quint16>(32, format.data() + 14);
    EXPECT_FALSE(WavFile::parse(header + format + QByteArray("data\x02\0\0\0ab", 10)).has_value());
    qToLittleEndian<quint16>(1, format.data());
    qToLittleEndian<quint16>(16, format.data() + 14);
    // The chunk has three bytes and a frame takes two, so one frame remains and the odd byte is
    // dropped.
    const std::optional<WavFile> ok =
        WavFile::parse(header + format + QByteArray("data\x03\0\0\0abc", 11));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->samples, QByteArray("ab")); // whole frames only
    // A chunk longer than the file.
    EXPECT_FALSE(
        WavFile::parse(header + format + QByteArray("data\xff\xff\0\0abc", 11)).has_value());
}

} // namespace
