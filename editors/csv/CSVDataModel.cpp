/*
 * Holds one CSV document for a grid and writes it to its file after each change. setValue()
 * changes the document, tells the listeners and then saves, so they hear of an edit even if
 * writing fails.
 */
#include "editors/csv/CSVDataModel.h"

#include <QSaveFile>

CSVDataModel::CSVDataModel(QObject* parent) : QObject(parent) {}

void CSVDataModel::setDocument(CSVDocument document)
{
    m_document = std::move(document);
    Q_EMIT documentReplaced();
}

bool CSVDataModel::setValue(qsizetype row, qsizetype column, const QString& value)
{
    if (!m_document.setValue(row, column, value))
        return false;
    Q_EMIT valueChanged(row, column);
    save();
    return true;
}

void CSVDataModel::save()
{
    if (!m_fileURL)
        return;
    // A locked document gives no bytes, and writing those would replace the file with an empty
    // one.
    if (!m_document.isEditable()) {
        qWarning("Error saving CSV file: the file can only be read");
        return;
    }
    if (!m_fileURL->isLocalFile()) {
        qWarning("Error saving CSV file: %s is not a local file",
                 qPrintable(m_fileURL->toDisplayString()));
        return;
    }
    QSaveFile file(m_fileURL->toLocalFile());
    const QByteArray bytes = m_document.bytes();
    // A failed open or a short write skips commit(), which leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qWarning("Error saving CSV file: %s", qPrintable(file.errorString()));
}
