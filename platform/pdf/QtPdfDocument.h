#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QBuffer>
#include <QPdfDocument>

// A PDF read with Qt PDF. Lives in the pdf module (see ModulePdfDocument).
class QtPdfDocument : public PdfDocument {
public:
    QtPdfDocument();
    ~QtPdfDocument() override;

    bool open(const QString& path) override;
    bool openData(const QByteArray& pdf) override;
    void close() override;
    bool isOpen() const override;
    QString problem() const override { return m_problem; }

    int pageCount() const override;
    QSizeF pageSize(int page) const override;
    QImage render(int page, QSize size) override;

private:
    bool opened(QPdfDocument::Error error);

    // Qt PDF reads the bytes as it needs them: they outlive the document's
    // use of them.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
    QString m_problem;
};
