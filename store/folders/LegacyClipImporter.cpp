/*
 * Reads old record files on the calling worker thread and stores the resulting clips through steps
 * on the GUI thread. Both public methods check and list their folders, have a target clip set made
 * with a waiting call(), and pass the file names to importRecords(). That method converts file by
 * file and posts one store step per clip, so reading goes on while earlier clips are stored.
 * Problems with single files are collected in the report and don't stop the import; a cancelled
 * hand-off does.
 */
#include "store/folders/LegacyClipImporter.h"

#include "store/controller/ClipImporter.h"
#include "store/folders/BackupTexts.h"
#include "store/folders/ClipSetFolderReader.h"
#include "store/folders/GuiThreadHandOff.h"
#include "store/folders/ImportClipAndClearClipboard.h"
#include "store/folders/LegacyClipConverter.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

#include <memory>

namespace {

// Touches the report without a lock, so it belongs on the worker thread and not inside a posted
// step.
void refuse(LegacyClipImporter::Report& report, const QString& where, const QString& why)
{
    ++report.filesRefused;
    report.problems.append(QStringLiteral("%1: %2").arg(where, why));
    qWarning().noquote() << QStringLiteral("Not imported: ") + report.problems.constLast();
}

} // namespace

LegacyClipImporter::LegacyClipImporter(ClipImporter& store, GuiThreadHandOff& gui)
    : m_store(store), m_gui(gui)
{}

LegacyClipImporter::Report LegacyClipImporter::importOldHistory(const QString& clipsFolder)
{
    Report report;
    const QString folder = clipsFolder + QLatin1Char('/') + BackupName::LegacyHistoryFolder;
    if (!QFileInfo(folder).isDir()) {
        report.ending = Report::Ending::noOldData;
        return report;
    }
    QStringList names;
    if (!ClipSetFolderReader::listFolder(folder, &names, &report.error)) {
        qWarning().noquote() << QStringLiteral("Error importing clips ") + report.error;
        report.ending = Report::Ending::cannotList;
        return report;
    }
    // An empty history folder counts as imported with zero clips, and no clip set is made for it.
    if (names.isEmpty())
        return report;
    std::optional<ClipSet> target;
    // The step may capture locals by reference because call() waits for it. Clearing the target
    // first keeps one left from earlier from passing as the history's set.
    if (!m_gui.call([&] {
            m_store.setImportTargetClipSet(std::nullopt);
            m_store.selectOldHistoryClipSet();
            target = m_store.importTargetClipSet();
        })) {
        report.ending = Report::Ending::cancelled;
        return report;
    }
    if (!target) {
        report.error = QStringLiteral("the clip set for the old history could not be made");
        report.ending = Report::Ending::cannotList;
        return report;
    }
    importRecords(folder, names, *target, report);
    // importRecords() returns nothing, so a cancel during it shows up only by asking the hand-off.
    if (m_gui.isCancelled())
        report.ending = Report::Ending::cancelled;
    return report;
}

LegacyClipImporter::Report
LegacyClipImporter::importOldArchives(const QString& clipsFolder,
                                      const std::function<void(const QString&)>& onArchiveRefused)
{
    Report report;
    if (!QFileInfo(clipsFolder).isDir()) {
        report.ending = Report::Ending::noOldData;
        return report;
    }
    QStringList entries;
    if (!ClipSetFolderReader::listFolder(clipsFolder, &entries, &report.error)) {
        qWarning().noquote() << report.error;
        report.ending = Report::Ending::cannotList;
        return report;
    }
    bool imported = false;
    for (const QString& name : std::as_const(entries)) {
        if (m_gui.isCancelled()) {
            report.ending = Report::Ending::cancelled;
            return report;
        }
        // Compared in lower case, so the history folder is left out however its name is
        // capitalized; importOldHistory() handles it.
        const QString lower = name.toLower();
        if (lower == QLatin1String(".ds_store") || lower == QLatin1String("cliprecorder"))
            continue;
        const QString folder = clipsFolder + QLatin1Char('/') + name;
        // Loose files beside the archives are no archive.
        if (!QFileInfo(folder).isDir())
            continue;
        QStringList names;
        QString error;
        if (!ClipSetFolderReader::listFolder(folder, &names, &error)) {
            // Counts as one refused file in the report, and the remaining archives are still
            // tried.
            refuse(report, name, QStringLiteral("the folder can't be read: ") + error);
            continue;
        }
        // Fresh for each archive, so one whose set can't be made never inherits the set of the
        // archive before it.
        std::optional<ClipSet> target;
        if (!m_gui.call([&] {
                if (m_store.createOldArchiveClipSet(name))
                    target = m_store.importTargetClipSet();
            })) {
            report.ending = Report::Ending::cancelled;
            return report;
        }
        if (!target) {
            report.archivesNotImported.append(name);
            if (onArchiveRefused)
                onArchiveRefused(name);
            continue;
        }
        importRecords(folder, names, *target, report);
        // Set even when the folder gave no clip: noRecords is about archives taken, not clips
        // stored.
        imported = true;
    }
    if (m_gui.isCancelled())
        report.ending = Report::Ending::cancelled;
    else if (!imported)
        report.ending = Report::Ending::noRecords;
    return report;
}

void LegacyClipImporter::importRecords(const QString& folder, const QStringList& names,
                                       const ClipSet& target, Report& report)
{
    struct Counts {
        int imported = 0;
        QStringList refused;
    };
    // Shared with the posted steps, which can outlive this function when it returns early on a
    // cancel. They can't write to report, a reference to the caller's local.
    auto counts = std::make_shared<Counts>();
    ClipImporter* store = &m_store;
    const QString folderName = QFileInfo(folder).fileName();
    for (const QString& name : names) {
        const QString where = folderName + QLatin1Char('/') + name;
        QString error;
        const QVariantMap record = ClipSetFolderReader::readDictionaryFile(
            folder + QLatin1Char('/') + name, kMaxRecordBytes, &error);
        if (!error.isEmpty()) {
            // Hidden files (a file manager's own) are no records.
            if (!name.startsWith(QLatin1Char('.')))
                refuse(report, where, error);
            continue;
        }
        QString dropped;
        const std::optional<QVariantMap> clip =
            LegacyClipConverter::convertLegacyClip(record, QDateTime::currentDateTime(), &dropped);
        if (!clip) {
            ++report.recordsWithoutClip;
            qWarning().noquote()
                << QStringLiteral("Nothing to import in %1: %2").arg(where, dropped);
            continue;
        }
        // The weight the hand-off holds against its byte budget: the archived data plus a flat
        // 4096 for the other fields. With the default budget, two clips of 6 MiB may be pending
        // while a third, making over 18 MiB, waits.
        const qint64 bytes =
            clip->value(QStringLiteral("dataDictionary")).toByteArray().size() + 4096;
        const bool queued = m_gui.post(
            [store, target, counts, where, clip = *clip] {
                // Set again for each clip, because other GUI work may run between two steps and
                // change the store's target.
                store->setImportTargetClipSet(target);
                if (importClipAndClearClipboard(*store, clip))
                    ++counts->imported;
                else
                    counts->refused.append(where);
            },
            bytes);
        // False means cancelled. This folder's counts then stay out of the report, even if some of
        // its clips were already stored.
        if (!queued)
            return;
    }
    // The steps fill counts on the GUI thread, so they must have finished before it is read here.
    m_gui.drain();
    // Added rather than assigned, since importOldArchives() passes the same report for each
    // folder.
    report.clipsImported += counts->imported;
    for (const QString& where : std::as_const(counts->refused))
        refuse(report, where, QStringLiteral("the store did not take the clip"));
}
