#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

class ClipManagerState;
class QMimeData;
struct ClipManagerServices;
struct ClipSetFolderExport;

// Export of the window's clip sets: "Export" writes the selected set into a
// folder the user picks and says "Exported successfully" only once every
// file is written (else what failed); a set row dragged out of the window
// offers a folder written into the private temporary folder. The writing
// runs on a worker; the GUI thread only hands it the set and shows the
// result.
class ClipSetExporter : public QObject {
    Q_OBJECT
public:
    ClipSetExporter(ClipManagerState& state, const ClipManagerServices& services,
                    QObject* parent = nullptr);
    ~ClipSetExporter() override;

    // Asks for a folder, then exports the selected set there.
    void exportSelected();
    // Exports the selected set into that folder (on a worker).
    void exportTo(const QString& parentFolder);
    bool isExporting() const { return m_running > 0; }

    // The data of a set row dragged out: a URL list naming the set's folder,
    // whose writing starts now in a fresh private folder. Null when there
    // is no private folder or no such set.
    QMimeData* dragOutData(int row);

Q_SIGNALS:
    // An export to a chosen folder ended.
    void exported(bool succeeded, const QString& folder, const QString& failure);

private:
    void report(const ClipSetFolderExport& result);

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    int m_running = 0;
    QList<QFuture<void>> m_work;
};
