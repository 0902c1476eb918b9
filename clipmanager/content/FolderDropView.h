#pragma once

#include "clipmanager/content/FileDropView.h"
#include "store/folders/ClipSetFolderImporter.h"

#include <QUrl>
#include <QWidget>

class Alert;
class BackgroundFileWork;
class ClipImporter;
class ClipReader;

// Imports the clip-set folder dropped on a FolderDropView (its delegate).
// The drop is accepted at once when the first dropped item is a folder; the
// files are read in the background and the set and its clips are imported,
// then clipSetsImported() is emitted. What went wrong is shown:
// a folder that can't be read, a clip-set file that is refused (and why),
// a set that could not be saved, the 250-set limit, the clip files refused.
class FolderDropViewCoordinator : public FolderDropDelegate {
    Q_OBJECT
public:
    FolderDropViewCoordinator(ClipReader& clips, ClipImporter& importer, Alert& alert,
                              QObject* parent = nullptr);
    ~FolderDropViewCoordinator() override;

    Qt::DropAction acceptsDrag(const QMimeData* data) override;
    bool handleDrop(const QMimeData* data) override;
    // The drop of one URL (performDragOperation's work).
    bool performDrop(const QUrl& url);

    QUrl fileURL() const { return m_fileURL; }
    bool isImporting() const;

Q_SIGNALS:
    void fileURLChanged(const QUrl& url);
    // The dropped folder's clip set is in the store (before any alert).
    void clipSetsImported();
    void importFinished(FolderDropOutcome outcome, const FolderImportReport& report);

private:
    void finish(FolderDropOutcome outcome, const FolderImportReport& report);

    ClipReader& m_clips;
    ClipImporter& m_importer;
    Alert& m_alert;
    BackgroundFileWork* m_work;
    QUrl m_fileURL;
};

// The drop area of the clip manager: fills the area it is given with a
// FileDropView whose delegate imports the dropped clip-set folder. Its
// fileURL is the URL of the last drop.
class FolderDropView : public QWidget {
    Q_OBJECT
public:
    FolderDropView(ClipReader& clips, ClipImporter& importer, Alert& alert,
                   QWidget* parent = nullptr);

    QUrl fileURL() const { return m_coordinator->fileURL(); }
    FolderDropViewCoordinator* coordinator() const { return m_coordinator; }
    FileDropView* dropView() const { return m_dropView; }

Q_SIGNALS:
    void fileURLChanged(const QUrl& url);
    void clipSetsImported();

private:
    FolderDropViewCoordinator* m_coordinator;
    FileDropView* m_dropView;
};
