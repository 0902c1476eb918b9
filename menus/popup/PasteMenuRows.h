#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class PopupClipRow;
class PopupClipRowPrefetcher;
class Clip;
class QAction;
struct ClipMenuServices;

// Makes the rows of the pop-up paste menu from content read ahead: whenever
// readAhead() is called (the clip menus were rebuilt, so the store changed)
// the newest clips of every clip set are read on a worker and their pictures
// decoded there at row size, and the menu's rows are made from that when it
// opens. A clip not read yet is read when its row is made, its picture still
// decoded on a worker; a large picture is not even read on the GUI thread.
class PasteMenuRows : public QObject {
    Q_OBJECT
public:
    explicit PasteMenuRows(ClipMenuServices& services, QObject* parent = nullptr);
    ~PasteMenuRows() override;

    // Reads the rows the menu shows (as many of each set as it shows, up to
    // the read-ahead's bound).
    void readAhead();
    // The menu has closed: the rows it made beyond those read ahead are let go.
    void menuClosed();
    PopupClipRowPrefetcher& prefetcher() const { return *m_prefetcher; }

    // The row of a clip at its index in its set (whose number is setNumber),
    // owned by parent; null when its data gives no row. Return on the row
    // pastes it as a click does.
    QAction* makeRow(const Clip& clip, int index, int setNumber, QObject* parent);

private:
    // A large picture not read ahead yet is read, and decoded, on a worker,
    // one picture at a time; its row shows it when it arrives. Rows that are
    // gone by then (the menu closed) are passed over.
    void readPictureLater(qint64 clipId, PopupClipRow* row, bool showPasswordClip);
    void readNextPicture();

    struct PictureToRead {
        QPointer<PopupClipRow> row;
        qint64 clipId = 0;
        bool showPasswordClip = false;
    };

    ClipMenuServices& m_services;
    std::unique_ptr<PopupClipRowPrefetcher> m_prefetcher;
    QList<PictureToRead> m_picturesToRead;
    bool m_readingPicture = false;
};
