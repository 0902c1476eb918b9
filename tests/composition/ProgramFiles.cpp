/*
 * Prepares and reads the program's settings and store straight from their files, without asking
 * the running program. The clip readers share one path: openStoreReader finds the store,
 * forEachClipOf walks the sets of a name, and each public function collects what it needs in its
 * visitor. The store is opened anew for each call, so polling sees what was saved in between.
 */
#include "ProgramFiles.h"

#include "ClipboardOwner.h"
#include "StoreServices.h"
#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "store/persistence/ClipStoreReader.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

// Sets just the given keys; writing a second map does not remove keys that the first one put
// there.
void writeSettings(const QVariantMap& values)
{
    Settings settings(Settings::standardFilePath());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setObject(it.key(), it.value());
    settings.synchronize();
}

namespace {

// The program's store opened for reading; nothing while there is none.
std::unique_ptr<ClipStoreReader> openStoreReader()
{
    const QString file =
        StoreDatabase::defaultStoreFolder() + QLatin1Char('/') + StoreDatabase::storeFileName();
    if (!QFile::exists(file))
        return nullptr;
    // The error text is dropped, since callers only ask whether they got a reader.
    QString error;
    return ClipStoreReader::open(file, &error);
}

// Calls `visit` with the clips of the set, newest first, while the
// program's store is open for reading.
void forEachClipOf(const QString& setName, const std::function<void(const Clip&)>& visit)
{
    std::unique_ptr<ClipStoreReader> reader = openStoreReader();
    if (!reader)
        return;
    // The loop does not stop at the first match: if two sets shared the name, the clips of both
    // would be visited, newest first within each set.
    for (const ClipSet& set : reader->fetchAllClipSets()) {
        if (set.name != setName)
            continue;
        reader->forEachClip(set.id(), ClipOrder::newestFirst, [&](const Clip& clip) {
            visit(clip);
            return true;
        });
    }
}

void forEachHistoryClip(const std::function<void(const Clip&)>& visit)
{
    forEachClipOf(ClipSetName::History, visit);
}

} // namespace

std::vector<Clip> storedClips(const QString& setName)
{
    std::vector<Clip> clips;
    forEachClipOf(setName, [&](const Clip& clip) { clips.push_back(clip); });
    return clips;
}

QStringList storedSetNames()
{
    QStringList names;
    std::unique_ptr<ClipStoreReader> reader = openStoreReader();
    if (!reader)
        return names;
    for (const ClipSet& set : reader->fetchAllClipSets())
        names << set.name;
    return names;
}

QStringList historyTexts()
{
    return storedTexts(ClipSetName::History);
}

QStringList storedTexts(const QString& setName)
{
    QStringList texts;
    forEachClipOf(setName, [&](const Clip& clip) { texts << clip.displayText(); });
    return texts;
}

bool copyAndWait(const QString& text)
{
    // The owner lives until the function returns, so the text stays on offer during the whole
    // wait. With an empty history value(0) gives an empty string instead of reading out of range.
    // If the text is already the newest clip, the wait ends at once.
    ClipboardOwner owner(text);
    return owner.owned() && waitFor([&] { return historyTexts().value(0) == text; }, 10000);
}

QList<HistoryClip> historyClips()
{
    QList<HistoryClip> clips;
    forEachHistoryClip([&](const Clip& clip) {
        QStringList types = clip.clipDictionary().keys();
        types.sort();
        clips.append({clip.category, clip.clipText, types});
    });
    return clips;
}

QList<ClipDictionary> historyDictionaries()
{
    QList<ClipDictionary> dictionaries;
    forEachHistoryClip([&](const Clip& clip) { dictionaries.append(clip.clipDictionary()); });
    return dictionaries;
}

void changeProgramStore(const std::function<void(ClipStore& store)>& change)
{
    // The store folder is set before openStore, and the context is saved once, after `change` has
    // returned.
    StoreServices program;
    program.openSettings(Settings::standardFilePath());
    program.storeFolder = StoreDatabase::defaultStoreFolder();
    program.openStore();
    change(*program.store);
    program.stack->saveContext();
}

QList<QByteArray> syncFolderClipRecords(const QString& folder)
{
    QList<QByteArray> records;
    const QByteArray path = QDir(folder).filePath(QStringLiteral("Cloud.sqlite")).toUtf8();
    sqlite3* db = nullptr;
    // Opened read-only, a missing file is not created: the open fails and the list stays empty.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Waits up to two seconds for a lock held by another connection.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT fields FROM cloud_records WHERE type = 'Clip'", -1,
                               &statement, nullptr) == SQLITE_OK) {
            // The blob's memory is valid only until the next step, so the QByteArray copies it.
            while (sqlite3_step(statement) == SQLITE_ROW)
                records << QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                      sqlite3_column_bytes(statement, 0));
        }
        // Finalizing a null statement does nothing, so a failed prepare may come here too. It must
        // precede the close, which refuses while a statement is open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return records;
}
