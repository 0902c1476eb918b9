#pragma once

#include <QObject>

#include <memory>

class PopupClipRow;
class PopupClipRowPrefetcher;
class Clip;
class QAction;
struct ClipMenuServices;

// Makes the rows of the pop-up paste menu from content read ahead: whenever
// readAhead() is called (the clip menus were rebuilt, so the store changed)
// the newest clips of the sets the menu lists first are read on a worker and
// their pictures decoded there at row size, and a set's rows are made from
// that when its submenu opens. A clip not read yet is read when its row is
// made, its picture still decoded on a worker; a picture is drawn from its
// thumbnail, its data never read for its row.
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
    ClipMenuServices& m_services;
    std::unique_ptr<PopupClipRowPrefetcher> m_prefetcher;
};
