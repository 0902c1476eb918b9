/*
 * Forwards the PDF document interface to a backend from a module, which the first open() or
 * openData() loads. Each public call holds m_mutex for its whole length, so calls from several
 * threads reach the backend one at a time.
 */
#include "platform/pdf/ModulePdfDocument.h"

ModulePdfDocument::ModulePdfDocument(QString module)
    : m_document(std::move(module), "tessarine_make_pdf_document")
{}

ModulePdfDocument::~ModulePdfDocument() = default;

// Call with m_mutex held. m_document keeps ownership of the object; a failure leaves its reason in
// m_unavailable, which stops further attempts.
PdfDocument* ModulePdfDocument::backend()
{
    if (!m_backend && m_unavailable.isEmpty()) {
        m_backend = m_document.get();
        if (!m_backend)
            m_unavailable = m_document.problem();
    }
    return m_backend;
}

bool ModulePdfDocument::open(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    PdfDocument* document = backend();
    return document && document->open(path);
}

bool ModulePdfDocument::openData(const QByteArray& pdf)
{
    QMutexLocker lock(&m_mutex);
    PdfDocument* document = backend();
    return document && document->openData(pdf);
}

void ModulePdfDocument::close()
{
    QMutexLocker lock(&m_mutex);
    // Uses the pointer directly instead of backend(), so that closing a document that was not
    // opened doesn't load the module.
    if (m_backend)
        m_backend->close();
}

bool ModulePdfDocument::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_backend && m_backend->isOpen();
}

QString ModulePdfDocument::problem() const
{
    QMutexLocker lock(&m_mutex);
    // The reason for a missing backend comes first, since there is then no document to ask.
    if (!m_unavailable.isEmpty())
        return m_unavailable;
    return m_backend ? m_backend->problem() : QString();
}

int ModulePdfDocument::pageCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_backend ? m_backend->pageCount() : 0;
}

QSizeF ModulePdfDocument::pageSize(int page) const
{
    QMutexLocker lock(&m_mutex);
    return m_backend ? m_backend->pageSize(page) : QSizeF();
}

QImage ModulePdfDocument::render(int page, QSize size)
{
    QMutexLocker lock(&m_mutex);
    return m_backend ? m_backend->render(page, size) : QImage();
}

QString ModulePdfDocument::unavailable() const
{
    QMutexLocker lock(&m_mutex);
    return m_unavailable;
}
