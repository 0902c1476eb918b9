#pragma once

#include <QFutureWatcher>
#include <QUrl>
#include <QWidget>

class CSVDataModel;
class CSVDocument;
class CSVTableModel;
class QTableView;

// The editable grid of a CSV clip's file: column names in the header, one
// row per data line. The file is read when the grid first comes on screen
// (on a worker) and again whenever the URL changes; each committed cell is
// saved at once.
class CSVView : public QWidget {
    Q_OBJECT
public:
    explicit CSVView(const QUrl& url, QWidget* parent = nullptr);
    ~CSVView() override;

    QUrl url() const { return m_url; }
    // Another file: the grid is read again.
    void setUrl(const QUrl& url);

    CSVDataModel& model() const { return *m_model; }
    QTableView* tableView() const { return m_table; }

    // Reads the file into the model; nothing without a URL.
    void loadCSV();

Q_SIGNALS:
    // The file has been read into the model.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeDocument(QFutureWatcher<CSVDocument>* watcher, quint64 generation);

    QUrl m_url;
    CSVDataModel* m_model;
    CSVTableModel* m_tableModel;
    QTableView* m_table;
    quint64 m_generation = 0;
    bool m_shown = false;
};
