/*
 * Writes clip sets to folders on worker threads, by two routes. An export to a chosen folder posts
 * its result back to the GUI thread, where it is reported and signalled. A dragged set instead
 * hands its future to the drag's data, and the result is taken when a drop target asks for it. In
 * both cases the set's id and the database pointer are fetched on the calling thread, so the
 * worker does not touch the window's state.
 */
#include "clipmanager/panes/ClipSetExporter.h"

#include "app/windows/FileDialogFolderChooser.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "platform/core/Alert.h"
#include "store/controller/ClipReader.h"
#include "store/folders/ClipSetExport.h"
#include "store/persistence/StoreDatabase.h"

#include <QDebug>
#include <QDir>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// The folder of a dragged set: written on a worker as soon as the drag
// starts; a drop target asking for it waits for the writing to end.
class ClipSetFolderDragData : public QMimeData {
public:
    explicit ClipSetFolderDragData(QFuture<ClipSetFolderExport> writing)
        : m_writing(std::move(writing))
    {}

    // The format is offered while the folder is still being written, so a target can accept the
    // drag without waiting.
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == QLatin1String("text/uri-list");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != QLatin1String("text/uri-list"))
            return QVariant();
        // Blocks the asking thread until the worker has finished; a failed write then yields no
        // data at all.
        const ClipSetFolderExport& result = m_writing.result();
        if (!result.succeeded()) {
            qWarning().noquote() << QStringLiteral("error: ") + result.failureText();
            return QVariant();
        }
        const QUrl url = QUrl::fromLocalFile(result.folder);
        if (type.id() == QMetaType::QByteArray)
            return QByteArray(url.toEncoded() + "\r\n");
        return QVariant::fromValue(QList<QVariant>{url});
    }

private:
    QFuture<ClipSetFolderExport> m_writing;
};

} // namespace

ClipSetExporter::ClipSetExporter(ClipManagerState& state, const ClipManagerServices& services,
                                 QObject* parent)
    : QObject(parent), m_state(state), m_services(services)
{}

ClipSetExporter::~ClipSetExporter()
{
    // The workers use this object's pointer and the store, so both must last until they end.
    // Waiting cannot deadlock, as a worker only queues its answer; answers still queued are
    // dropped with the object.
    for (QFuture<void>& work : m_work)
        work.waitForFinished();
}

void ClipSetExporter::exportSelected()
{
    if (m_state.selectedSetIndex() < 0)
        return;
    FolderPanelOptions options;
    options.prompt = QStringLiteral("Export");
    options.proposedName = QStringLiteral("TessarineBackup");
    QString folder;
    if (m_services.folderChooser) {
        folder = m_services.folderChooser->chooseFolder(options);
    } else {
        FileDialogFolderChooser chooser;
        folder = chooser.chooseFolder(options);
    }
    // An empty path means no folder was chosen, and nothing is started.
    if (!folder.isEmpty())
        exportTo(folder);
}

void ClipSetExporter::exportTo(const QString& parentFolder)
{
    const int index = m_state.selectedSetIndex();
    if (index < 0)
        return;
    const qint64 clipSetId = m_state.container().at(index).stored.id();
    const StoreDatabase* stack = &m_services.clips.database();
    // Raised here and lowered in the report, both on the GUI thread, so a plain int will do. An
    // export thus counts as running until its result has been delivered, not just written.
    ++m_running;
    QPointer<ClipSetExporter> self(this);
    // Finished futures are dropped here so that the list does not grow with each export; the
    // destructor needs only the unfinished ones.
    m_work.removeIf([](const QFuture<void>& work) { return work.isFinished(); });
    m_work.append(QtConcurrent::run([self, stack, clipSetId, parentFolder] {
        const ClipSetFolderExport result =
            ClipSetFolderExport::write(*stack, clipSetId, parentFolder);
        QMetaObject::invokeMethod(
            self.data(),
            [self, result] {
                if (self)
                    self->report(result);
            },
            Qt::QueuedConnection);
    }));
}

void ClipSetExporter::report(const ClipSetFolderExport& result)
{
    --m_running;
    // The answer belongs to the clip manager that asked, even when another
    // window is in front by now.
    AlertRequest request;
    // Null when the parent is not a widget; the alert then names no window.
    request.window = qobject_cast<QWidget*>(parent());
    if (result.succeeded()) {
        request.informativeText = QStringLiteral("Exported successfully");
        request.style = AlertStyle::Informational;
    } else {
        qWarning().noquote() << QStringLiteral("error: ") + result.failureText();
        request.messageText = QStringLiteral("Export failed");
        request.informativeText = result.failureText();
    }
    m_services.alert.run(request);
    Q_EMIT exported(result.succeeded(), result.folder, result.failureText());
}

QMimeData* ClipSetExporter::dragOutData(int row)
{
    const QString root =
        m_services.privateTemporaryFolder ? m_services.privateTemporaryFolder() : QString();
    if (root.isEmpty() || row < 0 || row >= m_state.container().count())
        return nullptr;
    // A fresh private folder for each drag; all of them go at quit and at
    // the next start.
    QTemporaryDir parent(QDir(root).filePath(QStringLiteral("clipset-XXXXXX")));
    // The template's X letters are replaced by random ones, so two drags of the same set get
    // separate folders.
    if (!parent.isValid()) {
        qWarning().noquote() << QStringLiteral("error: ") + parent.errorString();
        return nullptr;
    }
    // The local object would otherwise delete the folder on return, while the worker is still
    // writing into it.
    parent.setAutoRemove(false);
    const qint64 clipSetId = m_state.container().at(row).stored.id();
    const StoreDatabase* stack = &m_services.clips.database();
    const QString folder = parent.path();
    // The caller takes ownership. This writing is not counted as a running export and raises no
    // alert; a failure is logged when the target asks for the data.
    return new ClipSetFolderDragData(QtConcurrent::run([stack, clipSetId, folder] {
        return ClipSetFolderExport::write(*stack, clipSetId, folder);
    }));
}
