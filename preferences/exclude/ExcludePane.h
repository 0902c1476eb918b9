#pragma once

#include "preferences/exclude/ExcludedAppRows.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

class PaneHeader;
class QLabel;
class QProgressBar;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The Exclude pane: the installed applications, each with a box; while a
// ticked application is in front, what it copies isn't stored and nothing
// is pasted into it. Each showing lists the applications again on a worker
// thread (the table stays usable meanwhile; a progress line says it is
// looking). A tick is stored at once under "ExcludedAppsList"; names stored
// earlier that no row shows are kept.
class ExcludePane : public PreferencesPane {
    Q_OBJECT
public:
    enum Column { AppColumn, NameColumn };
    // Rows filled in per turn of the event loop.
    static constexpr int kRowsPerTurn = 50;

    explicit ExcludePane(const PreferencesServices& services, QWidget* parent = nullptr);
    ~ExcludePane() override;

    void prepareToShow() override;
    // Lists the applications again (off the GUI thread).
    void appList();
    // A listing is under way or its rows are still being filled in.
    bool isListing() const { return m_listing > 0 || m_filledRows < m_rows.size(); }

    QTableView* table() const { return m_table; }
    QStandardItemModel* model() const { return m_model; }
    const QList<ExcludedAppRow>& rows() const { return m_rows; }
    PaneHeader& header() const { return *m_header; }

Q_SIGNALS:
    // The rows of a listing are all in the table.
    void listed();

private:
    void showRows(QList<ExcludedAppRow> rows);
    // Fills the rows from `first` on, a few per turn of the event loop.
    void fillRows(int first, quint64 generation);

    void checkBoxClicked(QStandardItem* item);

    PreferencesServices m_services;
    PaneHeader* m_header = nullptr;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QWidget* m_progressView = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLbl = nullptr;
    QList<ExcludedAppRow> m_rows;
    // Listings under way; only the latest one's rows are shown.
    int m_listing = 0;
    // Rows of m_rows in the table so far.
    qsizetype m_filledRows = 0;
    quint64 m_generation = 0;
    bool m_filling = false;
};
