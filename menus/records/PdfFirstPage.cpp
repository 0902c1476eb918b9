#include "menus/records/PdfFirstPage.h"

#include <QBuffer>
#include <QMutex>
#include <QPdfDocument>

#include <functional>

namespace {

QMutex& pdfLock()
{
    static QMutex lock;
    return lock;
}

QImage renderFirstPage(QPdfDocument& document, QSize size, int maxSide)
{
    if (document.pageCount() < 1)
        return {};
    if (size.isEmpty()) {
        const QSizeF page = document.pagePointSize(0);
        if (page.isEmpty())
            return {};
        size = page.toSize();
    }
    if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
        size.scale(maxSide, maxSide, Qt::KeepAspectRatio);
    if (size.isEmpty())
        return {};
    return document.render(0, size);
}

// Runs the work on the document of the bytes once it has loaded (under the
// lock); not at all when the bytes do not load.
void withDocument(const QByteArray& pdf, const std::function<void(QPdfDocument&)>& work)
{
    QMutexLocker locker(&pdfLock());
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() == QPdfDocument::Status::Ready)
        work(document);
}

} // namespace

std::optional<QSizeF> PdfFirstPage::pageSize(const QByteArray& pdf)
{
    std::optional<QSizeF> size;
    withDocument(pdf, [&](QPdfDocument& document) {
        if (document.pageCount() < 1)
            return;
        const QSizeF page = document.pagePointSize(0);
        if (!page.isEmpty())
            size = page;
    });
    return size;
}

QImage PdfFirstPage::render(const QByteArray& pdf, QSize size)
{
    QImage image;
    withDocument(pdf, [&](QPdfDocument& document) { image = renderFirstPage(document, size, 0); });
    return image;
}

QImage PdfFirstPage::renderFile(const QString& path, int maxSide)
{
    QMutexLocker locker(&pdfLock());
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    return renderFirstPage(document, QSize(), maxSide);
}
