#pragma once

#include "editors/csv/CSVDocument.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

// One data row of a CSV file: its values by column position.
struct CSVRow {
    QStringList values;
};

// What a CSV grid shows and edits: the column names and rows of one file,
// and the file that saving writes. Each committed edit is saved at once; an
// edit that changes nothing writes nothing.
class CSVDataModel : public QObject {
    Q_OBJECT
public:
    explicit CSVDataModel(QObject* parent = nullptr);

    QStringList headers() const { return m_document.headers(); }
    qsizetype rowCount() const { return m_document.rowCount(); }
    CSVRow row(qsizetype index) const { return CSVRow{m_document.row(index)}; }
    bool isEditable() const { return m_document.isEditable(); }

    std::optional<QUrl> fileURL() const { return m_fileURL; }
    void setFileURL(const std::optional<QUrl>& url) { m_fileURL = url; }

    // Replaces the headers and rows with those of a freshly read file.
    void setDocument(CSVDocument document);
    // Commits one cell and saves; false when nothing changed.
    bool setValue(qsizetype row, qsizetype column, const QString& value);
    // Writes the file, replacing it whole once the new content is complete.
    // Without a file URL nothing happens; a failure is one console line and
    // the edited values stay.
    void save();

Q_SIGNALS:
    void documentReplaced();
    void valueChanged(qsizetype row, qsizetype column);

private:
    CSVDocument m_document;
    std::optional<QUrl> m_fileURL;
};
