#pragma once

#include "platform/modules/ModuleObject.h"
#include "platform/pdf/PdfDocument.h"

#include <QMutex>

// The program's PDF documents: Qt PDF, in the pdf module, which is loaded
// when the first PDF is opened (Qt PDF and the image codecs behind it are
// large, and most sessions show no PDF). Without the module nothing opens,
// and unavailable() says why. Any thread may call; each call holds the
// document's lock, so a page may be drawn on a worker while the GUI thread
// asks for the page count.
class ModulePdfDocument : public PdfDocument {
public:
    // module: the module's name, for tests of a missing one.
    explicit ModulePdfDocument(QString module = QStringLiteral("pdf"));
    ~ModulePdfDocument() override;

    bool open(const QString& path) override;
    bool openData(const QByteArray& pdf) override;
    void close() override;
    bool isOpen() const override;
    QString problem() const override;

    int pageCount() const override;
    QSizeF pageSize(int page) const override;
    QImage render(int page, QSize size) override;

    // Why no PDF can be opened here, a phrase to follow a colon; empty when
    // the module is loaded or was not needed yet.
    QString unavailable() const;

private:
    // The module's document, made at the first open; null without the module.
    PdfDocument* backend();

    ModuleObject<PdfDocument> m_document;
    mutable QMutex m_mutex;
    PdfDocument* m_backend = nullptr;
    QString m_unavailable;
};
