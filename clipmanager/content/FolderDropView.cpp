/*
 * Turns a folder dropped on the window into an imported clip set. A drop is checked first and
 * refused if its first URL is no local folder or an import is still running; otherwise reading and
 * importing run as one background job. The job hands its outcome back to the GUI thread, where
 * finish() reports it by alerts and signals. The widget at the end wires the drop view to the
 * coordinator and passes two of its signals on.
 */
#include "clipmanager/content/FolderDropView.h"

#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "store/controller/ClipImporter.h"
#include "store/controller/ClipReader.h"
#include "store/folders/BackgroundFileWork.h"
#include "store/folders/BackupTexts.h"
#include "store/folders/ReportText.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QVBoxLayout>

FolderDropViewCoordinator::FolderDropViewCoordinator(ClipReader& clips, ClipImporter& importer,
                                                     Alert& alert, QObject* parent)
    : FolderDropDelegate(parent), m_clips(clips), m_importer(importer), m_alert(alert),
      m_work(new BackgroundFileWork(this))
{}

FolderDropViewCoordinator::~FolderDropViewCoordinator()
{
    // The job's lambda captures this, so the job is stopped while the coordinator's members still
    // exist.
    m_work->stop();
}

bool FolderDropViewCoordinator::isImporting() const
{
    return m_work->isRunning();
}

Qt::DropAction FolderDropViewCoordinator::acceptsDrag(const QMimeData*)
{
    return Qt::CopyAction;
}

bool FolderDropViewCoordinator::handleDrop(const QMimeData* data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    // value(0) gives an empty URL for an empty list, which performDrop() refuses as no folder.
    return performDrop(urls.value(0));
}

bool FolderDropViewCoordinator::performDrop(const QUrl& url)
{
    // The host learns of every drop, also of one that is refused.
    m_fileURL = url;
    Q_EMIT fileURLChanged(url);
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    if (m_work->isRunning()) {
        qWarning() << "A dropped folder is still being imported; the new drop is refused";
        return false;
    }
    // The return value comes from start(), before the import's outcome is known; that arrives
    // later through importFinished().
    return m_work->start([this, path](GuiThreadHandOff& gui) {
        ClipSetFolderImporter importer(m_clips, m_importer, m_alert, gui);
        FolderImportReport report;
        const FolderDropOutcome outcome = importer.importDroppedFolder(path, &report);
        // The report lives on the job's stack and is captured by reference, so call() must not
        // return before finish() has run.
        gui.call([this, outcome, &report] { finish(outcome, report); });
    });
}

void FolderDropViewCoordinator::finish(FolderDropOutcome outcome, const FolderImportReport& report)
{
    switch (outcome) {
    case FolderDropOutcome::cannotList:
        showAlert(m_alert, BackupText::Error, report.error);
        break;
    case FolderDropOutcome::clipSetFileRefused:
        // Both texts go into one arg() call, so a file name that itself contains %2 is not filled
        // in again.
        showAlert(m_alert, BackupText::Error,
                  QStringLiteral("\"%1\" can't be imported: %2")
                      .arg(report.clipSetFileName, report.error));
        break;
    case FolderDropOutcome::clipSetNotSaved:
        showMessageAlert(m_alert,
                         QString(BackupText::CannotImportClipSet).arg(report.clipSetFileName));
        break;
    case FolderDropOutcome::imported:
        Q_EMIT clipSetsImported();
        if (report.refused() > 0)
            showAlert(m_alert, BackupText::Warning,
                      QStringLiteral("%1 imported; %2 could not be imported:\n%3")
                          .arg(ReportText::counted(report.clipsImported, "clip", "clips"),
                               ReportText::counted(report.refused(), "file", "files"),
                               ReportText::listedProblems(report.problems)));
        break;
    // These end without an alert of their own, but importFinished() is still emitted for them.
    case FolderDropOutcome::notAFolder:
    case FolderDropOutcome::noClipSetFile:
    case FolderDropOutcome::noMatchingClipSet:
    case FolderDropOutcome::cancelled:
        break;
    }
    if (report.clipSetLimitReached)
        showMessageAlert(m_alert, AlertText::ClipSetImportLimitReached);
    Q_EMIT importFinished(outcome, report);
}

FolderDropView::FolderDropView(ClipReader& clips, ClipImporter& importer, Alert& alert,
                               QWidget* parent)
    : QWidget(parent), m_coordinator(new FolderDropViewCoordinator(clips, importer, alert, this)),
      m_dropView(new FileDropView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dropView);
    m_dropView->setDelegate(m_coordinator);
    connect(m_coordinator, &FolderDropViewCoordinator::fileURLChanged, this,
            &FolderDropView::fileURLChanged);
    connect(m_coordinator, &FolderDropViewCoordinator::clipSetsImported, this,
            &FolderDropView::clipSetsImported);
}
