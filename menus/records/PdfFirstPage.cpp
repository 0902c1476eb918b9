/*
 * Opens a PDF, measures or draws its first page and closes it again, all under one process-wide
 * lock. pageSize() and render() pass their work to withDocument(), while renderFile() opens a path
 * itself; both drawing calls share renderFirstPage().
 */
#include "menus/records/PdfFirstPage.h"

#include "platform/pdf/ModulePdfDocument.h"

#include <QMutex>

#include <functional>

namespace {

QMutex& pdfLock()
{
    static QMutex lock;
    return lock;
}

QImage renderFirstPage(PdfDocument& document, QSize size, int maxSide)
{
    if (document.pageCount() < 1)
        return {};
    if (size.isEmpty()) {
        const QSizeF page = document.pageSize(0);
        if (page.isEmpty())
            return {};
        size = page.toSize();
    }
    // With maxSide 400 a page of 600 by 800 becomes 300 by 400. A very thin page can scale to a
    // side of 0, which the next check turns into a null image.
    if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
        size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return {};
    return document.render(0, size);
}

// Runs the work on the document of the bytes once it has opened (under the
// lock); not at all when the bytes do not open.
void withDocument(const QByteArray& pdf, const std::function<void(PdfDocument&)>& work)
{
    // Declared before the document, so the document is destroyed while the lock is still held. The
    // mutex is not recursive: work that called back into these functions would block for good.
    QMutexLocker locker(&pdfLock());
    ModulePdfDocument document;
    if (document.openData(pdf))
        work(document);
}

} // namespace

std::optional<QSizeF> PdfFirstPage::pageSize(const QByteArray& pdf)
{
    std::optional<QSizeF> size;
    withDocument(pdf, [&](PdfDocument& document) {
        if (document.pageCount() < 1)
            return;
        const QSizeF page = document.pageSize(0);
        if (!page.isEmpty())
            size = page;
    });
    return size;
}

QImage PdfFirstPage::render(const QByteArray& pdf, QSize size)
{
    QImage image;
    withDocument(pdf, [&](PdfDocument& document) { image = renderFirstPage(document, size, 0); });
    return image;
}

QImage PdfFirstPage::renderFile(const QString& path, int maxSide)
{
    QMutexLocker locker(&pdfLock());
    ModulePdfDocument document;
    if (!document.open(path))
        return {};
    return renderFirstPage(document, QSize(), maxSide);
}
