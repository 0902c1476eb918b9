#include "store/folders/ClipSetFolderImporter.h"

#include "foundation/utilities/AlertHelpers.h"
#include "store/controller/ClipImporter.h"
#include "store/controller/ClipReader.h"
#include "store/folders/BackupTexts.h"
#include "store/folders/ClipSetFolderReader.h"
#include "store/folders/GuiThreadHandOff.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <memory>

namespace {

QString problemLine(const QString& where, const QString& problem)
{
    return QStringLiteral("%1: %2").arg(where, problem);
}

void refuse(FolderImportReport& report, const QString& where, const QString& problem, bool folder)
{
    report.problems.append(problemLine(where, problem));
    if (folder)
        ++report.foldersRefused;
    else
        ++report.clipsRefused;
    qWarning().noquote() << QStringLiteral("Not imported: ") + report.problems.constLast();
}

} // namespace

// What the GUI thread did with the clips handed to it (written there, read
// by the worker after a drain).
struct ClipSetFolderImporter::StoreResults {
    int imported = 0;
    QStringList refused;
};

ClipSetFolderImporter::ClipSetFolderImporter(ClipReader& clips, ClipImporter& store, Alert& alert,
                                             GuiThreadHandOff& gui)
    : m_clips(clips), m_store(store), m_alert(alert), m_gui(gui), m_readers(new QThreadPool),
      m_results(std::make_shared<StoreResults>())
{
    m_readers->setMaxThreadCount(kReaderThreads);
}

ClipSetFolderImporter::~ClipSetFolderImporter()
{
    delete m_readers;
}

void ClipSetFolderImporter::collectStoreResults(FolderImportReport& report)
{
    // Set folders follow each other without waiting for the GUI thread;
    // their steps run in the order they were handed over.
    m_gui.drain();
    report.clipsImported += std::exchange(m_results->imported, 0);
    for (const QString& line : std::exchange(m_results->refused, {})) {
        report.problems.append(line);
        ++report.clipsRefused;
        qWarning().noquote() << QStringLiteral("Not imported: ") + line;
    }
}

FolderImportReport ClipSetFolderImporter::importBackupFolder(const QString& folder)
{
    FolderImportReport report;
    QStringList names;
    if (!ClipSetFolderReader::listFolder(folder, &names, &report.error)) {
        qWarning().noquote() << report.error;
        report.ending = FolderImportReport::Ending::cannotList;
        return report;
    }
    for (const QString& name : std::as_const(names)) {
        if (m_gui.isCancelled()) {
            report.ending = FolderImportReport::Ending::cancelled;
            return report;
        }
        if (name.toLower() == QLatin1String(".ds_store"))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const SetResult result = importClipSetFolder(path, false, report);
        if (result == SetResult::limitReached) {
            report.ending = FolderImportReport::Ending::clipSetLimit;
            break;
        }
        if (result == SetResult::cancelled) {
            report.ending = FolderImportReport::Ending::cancelled;
            break;
        }
    }
    collectStoreResults(report);
    return report;
}

FolderDropOutcome ClipSetFolderImporter::importDroppedFolder(const QString& folder,
                                                             FolderImportReport* report)
{
    const SetResult result = importClipSetFolder(folder, true, *report);
    collectStoreResults(*report);
    switch (result) {
    case SetResult::imported:
        return FolderDropOutcome::imported;
    case SetResult::notSaved:
        return FolderDropOutcome::clipSetNotSaved;
    case SetResult::limitReached:
        return FolderDropOutcome::noMatchingClipSet;
    case SetResult::cancelled:
        return FolderDropOutcome::cancelled;
    case SetResult::skipped:
        break;
    }
    // Skipped: why is in the report.
    if (report->ending == FolderImportReport::Ending::cannotList)
        return FolderDropOutcome::cannotList;
    if (report->foldersRefused > 0)
        return FolderDropOutcome::clipSetFileRefused;
    if (!report->clipSetFileName.isEmpty())
        return FolderDropOutcome::noClipSetFile;
    return FolderDropOutcome::notAFolder;
}

ClipSetFolderImporter::SetResult
ClipSetFolderImporter::importClipSetFolder(const QString& path, bool fromDrop,
                                           FolderImportReport& report)
{
    using Status = ClipSetFolderReader::ClipSetFolderStatus;
    const ClipSetFolderReader::ClipSetFolder folder = ClipSetFolderReader::readClipSetFolder(path);
    switch (folder.status) {
    case Status::notAFolder:
        return SetResult::skipped;
    case Status::cannotList:
        report.error = folder.problem;
        if (fromDrop)
            report.ending = FolderImportReport::Ending::cannotList;
        refuse(report, folder.folderName,
               QStringLiteral("the folder can't be read: ") + folder.problem, true);
        return SetResult::skipped;
    case Status::noClipSetFile:
        // Not a clip-set folder (any other folder of a backup).
        report.clipSetFileName = folder.clipSetFileName;
        qWarning().noquote() << QStringLiteral("Skipped %1: %2").arg(folder.path, folder.problem);
        return SetResult::skipped;
    case Status::clipSetFileRefused:
        report.clipSetFileName = folder.clipSetFileName;
        report.error = folder.problem;
        refuse(report, folder.folderName + QLatin1Char('/') + folder.clipSetFileName,
               folder.problem, true);
        return SetResult::skipped;
    case Status::ok:
        break;
    }
    report.clipSetFileName = folder.clipSetFileName;

    // The set is created (or found) under its real name, and the clips go
    // to the set of that name.
    int code = 0;
    std::optional<ClipSet> target;
    const bool ran = m_gui.call([&] {
        code = m_store.importClipSet(folder.dictionary);
        if (code == 0 || (code == 2 && !fromDrop))
            return;
        // The set of exactly that name first: sets whose names differ only
        // in letter case each get their own clips back.
        for (const ClipSet& candidate : m_clips.fetchAllClipSets()) {
            if (candidate.name == folder.clipSetName) {
                m_store.setImportTargetClipSet(candidate);
                target = candidate;
                return;
            }
        }
        if (m_store.selectImportClipSet(folder.clipSetName))
            target = m_store.importTargetClipSet();
    });
    if (!ran)
        return SetResult::cancelled;
    if (code == 0) {
        refuse(report, folder.folderName + QLatin1Char('/') + folder.clipSetFileName,
               QStringLiteral("the clip set could not be saved"), true);
        if (!fromDrop)
            m_gui.call([&] {
                showMessageAlert(
                    m_alert, QString(BackupText::CannotImportClipSet).arg(folder.clipSetFileName));
            });
        return SetResult::notSaved;
    }
    if (code == 2) {
        report.clipSetLimitReached = true;
        if (!fromDrop || !target)
            return SetResult::limitReached;
    }
    if (!target)
        return SetResult::skipped;
    ++report.clipSets;
    importClipFiles(folder.path, folder.folderName, folder.clipFiles, *target, report);
    if (m_gui.isCancelled())
        return SetResult::cancelled;
    return SetResult::imported;
}

void ClipSetFolderImporter::importClipFiles(const QString& folderPath, const QString& folderName,
                                            const QStringList& files, const ClipSet& target,
                                            FolderImportReport& report)
{
    struct Batch {
        QStringList where;
        QList<CheckedClipFile> clips;
        qint64 bytes = 0;
    };
    std::shared_ptr<StoreResults> results = m_results;
    ClipImporter* store = &m_store;
    Batch batch;
    // Clips go to the GUI thread a few at a time: each hand-over is one short
    // piece of work there, and the menus refreshed after each turn of its
    // loop are refreshed per batch, not per clip.
    auto handOver = [&] {
        if (batch.clips.isEmpty())
            return true;
        const qint64 bytes = batch.bytes;
        return m_gui.post(
            [store, target, results, batch = std::exchange(batch, Batch())] {
                for (qsizetype i = 0; i < batch.clips.size(); ++i) {
                    // The target is chosen again for every clip: another
                    // import may have chosen another set in between.
                    store->setImportTargetClipSet(target);
                    QString refusal;
                    if (store->importClip(batch.clips.at(i), &refusal))
                        ++results->imported;
                    else
                        results->refused.append(problemLine(batch.where.at(i), refusal));
                }
            },
            bytes);
    };

    // Files read ahead: a few at a time, and only as many large ones as fit
    // in kWindowBytes (the first always goes), so a folder of huge files
    // never has them all in memory at once.
    std::deque<std::pair<QFuture<ClipSetFolderReader::ClipFile>, qint64>> window;
    qint64 windowBytes = 0;
    qsizetype next = 0;
    for (qsizetype index = 0; index < files.size(); ++index) {
        while (next < files.size() && qsizetype(window.size()) < 2 * kReaderThreads) {
            const QString path = folderPath + QLatin1Char('/') + files.at(next);
            const qint64 size = std::max<qint64>(QFileInfo(path).size(), 0);
            if (!window.empty() && windowBytes + size > kWindowBytes)
                break;
            ++next;
            windowBytes += size;
            window.emplace_back(
                QtConcurrent::run(m_readers,
                                  [path] { return ClipSetFolderReader::readClipFile(path); }),
                size);
        }
        auto [future, size] = window.front();
        window.pop_front();
        windowBytes -= size;
        ClipSetFolderReader::ClipFile clip = future.result();
        const QString where = folderName + QLatin1Char('/') + files.at(index);
        if (clip.status != ClipSetFolderReader::ClipFileStatus::ok) {
            refuse(report, where, clip.problem, false);
            continue;
        }
        batch.where.append(where);
        batch.clips.append(std::move(clip.clip));
        batch.bytes += clip.bytes;
        if ((batch.clips.size() >= kBatchClips || batch.bytes >= kBatchBytes) && !handOver())
            break;
    }
    handOver();
    for (auto& entry : window)
        entry.first.waitForFinished();
}
