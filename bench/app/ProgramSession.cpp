/*
 * Builds a text store once, lays out a profile around it for the program to start on, and works
 * out the benchmark's figures. The folder returned by ensureTextStore is what prepareSession takes
 * as its built store. prepareSession wipes the program's configuration and data folders before it
 * fills them, so it has to run while the program is not running.
 */
#include "ProgramSession.h"

#include "TestSession.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipRows.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"

#include <QDir>
#include <QFile>

#include <algorithm>

QString ensureTextStore(const QString& folder, int texts)
{
    const QString storeFolder = folder + QStringLiteral("/Store");
    const QString marker = folder + QStringLiteral("/complete");
    // The marker is created after the commit, so a folder without it holds an unfinished build and
    // is made anew. It does not record the number of texts: another count needs another folder.
    if (QFile::exists(marker))
        return storeFolder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        StoreDatabase stack(storeFolder, QStringLiteral("bench"), [] {});
        StoreConnection* connection = stack.persistentContainer();
        QString error;
        // One transaction holds all the rows. A failure before the commit returns without a
        // marker, so the next call starts over.
        if (!connection || !connection->execute("BEGIN", &error))
            return {};
        const qint64 start = 1577836800000;
        qint64 historyId = 0;
        for (const char* name : {"History", "Favorites"}) {
            ClipSet set;
            set.name = QString::fromLatin1(name);
            set.createdDate = QDateTime::fromMSecsSinceEpoch(start, Qt::UTC);
            set.updatedDate = set.createdDate;
            const qint64 id = ClipRows::insertClipSet(*connection, set, &error);
            // History is inserted first, so its id is the one kept for the clips below.
            if (!historyId)
                historyId = id;
        }
        for (int i = 0; i < texts; ++i) {
            const QString text = QStringLiteral("Text clip %1: ").arg(i, 5, 10, QLatin1Char('0')) +
                                 QStringLiteral("a short line of about one hundred bytes, as "
                                                "people copy them all day long.");
            ClipDictionary dictionary{{QString(ClipboardType::String), text.toUtf8()}};
            Clip clip;
            clip.category = QString(ClipKind::Text);
            clip.clipText = text;
            // Clips are one second apart, the first a second after the sets: with 10,000 texts,
            // the last is 10,000 seconds after start.
            clip.createdDate = QDateTime::fromMSecsSinceEpoch(start + 1000 + i * 1000LL, Qt::UTC);
            clip.updatedDate = clip.createdDate;
            clip.dragSortOrder = clip.createdDate;
            clip.type = QString(ClipSetName::History);
            clip.hashKey = ClipHash::clipboardHash(dictionary);
            clip.isSystemClip = i == texts - 1;
            if (ClipRows::insertClip(*connection, clip, historyId, ClipArchive::archive(dictionary),
                                     &error) == 0)
                return {};
        }
        if (!connection->execute("COMMIT", &error))
            return {};
    }
    QFile complete(marker);
    complete.open(QIODevice::WriteOnly);
    return storeFolder;
}

bool copyFolder(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite, so old files have to go first. Only files directly in the
    // folder are copied, not subfolders.
    QDir(to).removeRecursively();
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool prepareSession(const QString& builtStore, const ProgramSession& program)
{
    const TestSession& session = TestSession::instance();
    QDir(session.configHome() + QStringLiteral("/Tessarine")).removeRecursively();
    const QString dataFolder = session.dataHome() + QStringLiteral("/Tessarine");
    // A Store link from an earlier call is removed as a link, without touching the built store it
    // points to.
    QDir(dataFolder).removeRecursively();
    QDir().mkpath(dataFolder);
    const QString storeFolder = dataFolder + QStringLiteral("/Store");
    if (!builtStore.isEmpty()) {
        // With a link the program works on the built store itself, so whatever it writes lands
        // there.
        const bool placed = program.copyStore ? copyFolder(builtStore, storeFolder)
                                              : QFile::link(builtStore, storeFolder);
        if (!placed)
            return false;
    }
    Settings settings(Settings::standardFilePath());
    settings.setBool(MiscKey::IsDefaultKeysSet, true);
    settings.setBool(DefaultsKey::SaveClips, true);
    settings.setBool(DefaultsKey::ShowTextClip, true);
    settings.setBool(DefaultsKey::ShowImageClip, true);
    settings.setInteger(DefaultsKey::ClipsLimit, program.clipsLimit);
    settings.setBool(DefaultsKey::CopySound, false);
    return settings.synchronize();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    // Sorts its own copy. For 4, 1, 3, 2 the middle index is 2 and the result (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double msSince(const QElapsedTimer& timer)
{
    // Nanoseconds keep the fraction: 1,500,000 ns gives 1.5.
    return double(timer.nsecsElapsed()) / 1e6;
}
