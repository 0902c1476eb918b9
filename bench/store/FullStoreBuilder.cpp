/*
 * Writes a large synthetic clip store to disk once and gives its path to benchmarks, which reuse
 * it on later runs. The entry point looks for a marker file; without one it wipes the folder,
 * forks, and has the child fill the database set by set. The marker is written only after the
 * child has exited with 0, so a build that broke off is started over by the next call.
 */
#include "FullStoreBuilder.h"

#include "bench/BenchTools.h"

#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace FullStoreBuilder {
namespace {

constexpr qint64 kStartMs = 1577836800000; // 2020-01-01
constexpr int kDistinctPictures = 64;

QByteArray randomBytes(std::mt19937_64& random, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    auto* words = reinterpret_cast<quint64*>(bytes.data());
    for (int i = 0; i < size / 8; ++i)
        words[i] = random();
    return bytes;
}

bool build(const QString& storeFolder, const Shape& shape)
{
    StoreDatabase stack(storeFolder, QStringLiteral("bench"), [] {});
    StoreConnection* connection = stack.persistentContainer();
    if (!connection)
        return false;
    QString error;
    // The fixed seed makes every build of one shape draw the same sequence of numbers.
    std::mt19937_64 random(20240601);
    const QString words = QStringLiteral(
        "the quick brown fox jumps over the lazy dog while a clipboard keeps every copy ");
    // Encoding a picture of noise takes longer than storing it: a set of
    // them is made once and each image clip stores its own copy of one.
    std::vector<QByteArray> pictures;
    // The side is the square root of a quarter of the wanted bytes, at four bytes a pixel: 16384
    // gives sides of 62 to 64, 512000 gives 357.
    if (shape.decodableImages)
        for (int i = 0; i < kDistinctPictures; ++i)
            pictures.push_back(noisePng(
                random, std::max(1, int(std::sqrt((shape.imageBytes - 512 + int(random() % 1024)) /
                                                  4.0)))));
    QElapsedTimer timer;
    timer.start();
    qint64 clipNumber = 0;
    for (int s = 0; s < shape.clipSets; ++s) {
        // One transaction per clip set, so SQLite commits once for the set and not once for each
        // clip.
        if (!connection->execute("BEGIN", &error))
            return false;
        ClipSet clipSet;
        clipSet.name = s == 0   ? QStringLiteral("History")
                       : s == 1 ? QStringLiteral("Favorites")
                                : QStringLiteral("Set %1").arg(s + 1);
        clipSet.createdDate = QDateTime::fromMSecsSinceEpoch(kStartMs + s, Qt::UTC);
        clipSet.updatedDate = clipSet.createdDate;
        const qint64 setId = ClipRows::insertClipSet(*connection, clipSet, &error);
        if (setId == 0)
            return false;
        // clipNumber runs on across the sets, so texts and trigger names differ throughout the
        // store.
        for (int c = 0; c < shape.clipsPerSet; ++c, ++clipNumber) {
            Clip clip;
            ClipDictionary dictionary;
            // Testing for 0 first keeps a texts-only shape from dividing by zero.
            if (shape.imageEvery > 0 && clipNumber % shape.imageEvery == 0) {
                const int size = shape.imageBytes - 512 + int(random() % 1024);
                dictionary.insert(QString(ClipboardType::PNG),
                                  shape.decodableImages
                                      ? pictures[std::size_t(clipNumber / 10) % pictures.size()]
                                      : randomBytes(random, size));
                clip.category = QStringLiteral("Image");
            } else {
                const QString text = QStringLiteral("Clip %1: ").arg(clipNumber) +
                                     words.repeated(1 + int(random() % 4));
                dictionary.insert(QString(ClipboardType::String), text.toUtf8());
                clip.category = QStringLiteral("Text");
                clip.clipText = text;
                // Gives t1, t51, t101 and so on. StoreBench asks for t51 and, in the last set, 249
                // * 500 + 1 = T124501, so a change of this rule or of the numbering must be
                // carried over there.
                if (clipNumber % 50 == 1) {
                    clip.trigger = QStringLiteral("t%1").arg(clipNumber);
                    clip.triggerTitle = QStringLiteral("Trigger %1").arg(clipNumber);
                    clip.triggerStatus = true;
                }
            }
            // Clips lie one second apart in order of their number, so the newest of a set is the
            // last one inserted.
            clip.createdDate =
                QDateTime::fromMSecsSinceEpoch(kStartMs + 1000 + clipNumber * 1000, Qt::UTC);
            clip.updatedDate = clip.createdDate;
            clip.dragSortOrder = clip.createdDate;
            clip.osType = 1;
            clip.type = clipSet.name;
            clip.hashKey = ClipHash::clipboardHash(dictionary);
            clip.appName = QStringLiteral("org.gnome.TextEditor");
            clip.appURL = QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop");
            clip.triggerSpace = true;
            // Only the newest History clip is marked.
            clip.isSystemClip = s == 0 && c == shape.clipsPerSet - 1;
            if (ClipRows::insertClip(*connection, clip, setId, ClipArchive::archive(dictionary),
                                     &error) == 0)
                return false;
        }
        if (!connection->execute("COMMIT", &error))
            return false;
        if (s % 25 == 24)
            std::fprintf(stderr, "  %d clip sets written (%.0f s)\n", s + 1,
                         timer.elapsed() / 1000.0);
    }
    // Moves the write-ahead log into the database file and empties the log, so later openings
    // start without a backlog.
    return connection->execute("PRAGMA wal_checkpoint(TRUNCATE)", &error);
}

} // namespace

QString ensureBuilt(const QString& folder, const Shape& shape)
{
    const QString storeFolder = folder + QStringLiteral("/Store");
    const QString marker = folder + QStringLiteral("/complete");
    // The marker doesn't record the shape: a finished folder is returned whatever shape is asked
    // for, so each shape needs its own folder.
    if (QFile::exists(marker))
        return storeFolder;
    std::fprintf(stderr, "Building the full store in %s (once; this takes a while)\n",
                 qPrintable(folder));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const pid_t child = fork();
    // _exit skips the exit handlers and stream buffers the child inherited from the benchmark
    // process.
    if (child == 0)
        _exit(build(storeFolder, shape) ? 0 : 1);
    int status = 0;
    // A failed fork, a child ended by a signal and a non-zero exit all count as a failed build;
    // callers get an empty path.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "The full store could not be built\n");
        return {};
    }
    QFile complete(marker);
    complete.open(QIODevice::WriteOnly);
    return storeFolder;
}

} // namespace FullStoreBuilder
