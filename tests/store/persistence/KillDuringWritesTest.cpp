/*
 * Checks that a clip whose capture has returned is still there after its process is killed without
 * warning. The parent test runs this same binary again, filtered to the write loop, and passes it
 * a folder in an environment variable. The child prints a line after each capture; the parent
 * collects the lines, sends SIGKILL, then opens the store file itself and looks for the reported
 * clips. All rounds share one folder, so later ones also write to a store that has already been
 * through a kill.
 */
#include "StoreTestFixture.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "store/persistence/StoreConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

// Doubles as the switch for the child: without it the write loop is skipped, as it would otherwise
// never end in an ordinary run.
const char* kChildVariable = "TESS_STORE_KILL_CHILD";

// Runs in the child process only: captures clips forever, and after each
// capture has returned (its transaction committed) reports it on stdout.
TEST(StoreKillChild, WriteLoop)
{
    const QString folder = qEnvironmentVariable(kChildVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as the child of StoreKill only";
    Settings settings(folder + QStringLiteral("/settings.plist"));
    settings.setBool(DefaultsKey::ShowTextClip, true);
    settings.setBool(DefaultsKey::ShowImageClip, true);
    settings.setBool(DefaultsKey::DeleteImage, false);
    // The parent looks for the clips reported in all rounds, so none may be trimmed away in
    // between.
    settings.setInteger(DefaultsKey::ClipsLimit, 0);
    StoreEvents events;
    FakeAlertPresenter presenter;
    Alert alert(&presenter, &settings);
    FakeDesktopApplications desktopApps;
    StoreDatabase stack(folder + QStringLiteral("/Store"), QStringLiteral("1"), [] {});
    ClipStore store(stack, settings, events, alert, desktopApps);
    store.ensureDefaultClipSets();
    // Numbering goes on from the clips already stored, which keeps the texts distinct across
    // rounds: with 12 stored, the next is "clip 12".
    const qint64 start = store.clipsCount();
    for (qint64 n = start;; ++n) {
        const QString text = QStringLiteral("clip %1").arg(n);
        ClipData record = StoreTestFixture::textCopy(text);
        // Every third clip also carries 200 KB, so the kill can land in a large write as well as a
        // small one.
        if (n % 3 == 0)
            record.clipDict->insert(QStringLiteral("public.png"), QByteArray(200 * 1024, char(n)));
        store.addClip(record);
        std::printf("committed %s\n", text.toUtf8().constData());
        // Output to a pipe is buffered, and SIGKILL would discard what is still in the buffer.
        // Without the flush the parent would miss reports.
        std::fflush(stdout);
    }
}

QStringList committedLines(const QByteArray& output)
{
    QStringList texts;
    for (const QByteArray& line : output.split('\n')) {
        // The test framework prints to the same stream, so other lines are skipped. The prefix
        // "committed " is 10 characters long.
        if (line.startsWith("committed "))
            texts << QString::fromUtf8(line.mid(10));
    }
    return texts;
}

TEST(StoreKill, KillingTheProcessLosesNoCommittedClip)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList committed;
    // Differing delays in milliseconds move the kill to different points of the write cycle.
    const int waits[] = {30, 90, 170, 260, 410, 55};
    for (int round = 0; round < int(std::size(waits)); ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChildVariable), folder.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StoreKillChild.WriteLoop")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        // Wait for a few commits, then a little more, then kill mid-write.
        const int before = committed.size();
        QElapsedTimer timer;
        timer.start();
        // The time limit of 30 seconds keeps a child that reports nothing from hanging the test.
        while (committedLines(output).size() < 5 && timer.elapsed() < 30000) {
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        QThread::msleep(waits[round]);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        // Lines printed between the last read and the kill are still in the pipe, and they count
        // as promises too.
        output += child.readAllStandardOutput();
        committed += committedLines(output);
        ASSERT_GT(committed.size(), before) << child.readAllStandardError().toStdString();

        QString error;
        auto check =
            StoreConnection::open(folder.filePath(QStringLiteral("Store/Tessarine.sqlite")),
                                  StoreConnection::Mode::ReadWrite, &error);
        ASSERT_TRUE(check) << error.toStdString();
        StoreStatement integrity = check->prepare("PRAGMA integrity_check");
        ASSERT_TRUE(integrity.next());
        EXPECT_EQ(integrity.text(0), QStringLiteral("ok")) << "round " << round;
        QSet<QString> stored;
        StoreStatement texts = check->prepare("SELECT clip_text FROM clips");
        while (texts.next())
            stored.insert(texts.text(0));
        // Checked in one direction only: a kill between commit and report leaves a stored clip
        // that was never reported, which is fine.
        for (const QString& text : committed)
            EXPECT_TRUE(stored.contains(text)) << text.toStdString() << " was lost";
        // The clip and its archive are separate rows. A clip without a match would mean that only
        // half of a capture was committed.
        StoreStatement orphans = check->prepare(
            "SELECT count(*) FROM clips c LEFT JOIN clip_archives a ON a.clip_id = c.id "
            "WHERE a.clip_id IS NULL");
        ASSERT_TRUE(orphans.next());
        EXPECT_EQ(orphans.integer(0), 0) << "a clip without its data";
    }
}

} // namespace
