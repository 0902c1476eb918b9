/*
 * Reads PDFs through Qt PDF, either from a path or from bytes held in memory. Both ways of opening
 * first close what was open, start the load and pass its outcome to opened(), which demands the
 * ready state and otherwise stores a phrase for problem() and closes again. The page methods
 * depend on that state: with nothing open the page count is 0, so their range checks refuse any
 * page number.
 */
#include "platform/pdf/QtPdfDocument.h"

namespace {

QString errorText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file is not there or can't be read");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("it is not a PDF");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("it is protected by a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("its encryption is not supported");
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("it was not read in full");
    case QPdfDocument::Error::None:
    case QPdfDocument::Error::Unknown:
        // None gets here when a load reports no error and the document is still not ready.
        break;
    }
    return QStringLiteral("it can't be read");
}

} // namespace

QtPdfDocument::QtPdfDocument() = default;

QtPdfDocument::~QtPdfDocument()
{
    // The buffer and the bytes are still alive here, so the document stops reading before they go.
    m_document.close();
}

bool QtPdfDocument::open(const QString& path)
{
    close();
    return opened(m_document.load(path));
}

bool QtPdfDocument::openData(const QByteArray& pdf)
{
    close();
    // The member, not the caller's array, backs the buffer for as long as the document is open.
    m_bytes = pdf;
    // QBuffer refuses a new array while it is open; close() above has seen to that.
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document.load(&m_buffer);
    // Loading from a device returns nothing, so the outcome is asked of the document.
    return opened(m_document.error());
}

bool QtPdfDocument::opened(QPdfDocument::Error error)
{
    if (error == QPdfDocument::Error::None && m_document.status() == QPdfDocument::Status::Ready) {
        m_problem.clear();
        return true;
    }
    m_problem = errorText(error);
    // close() leaves m_problem alone, so the reason outlives it.
    close();
    return false;
}

void QtPdfDocument::close()
{
    // The reader goes first, then the buffer, then the bytes the buffer points to.
    m_document.close();
    m_buffer.close();
    m_buffer.setBuffer(nullptr);
    m_bytes.clear();
}

bool QtPdfDocument::isOpen() const
{
    return m_document.status() == QPdfDocument::Status::Ready;
}

int QtPdfDocument::pageCount() const
{
    return isOpen() ? m_document.pageCount() : 0;
}

QSizeF QtPdfDocument::pageSize(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    return m_document.pagePointSize(page);
}

QImage QtPdfDocument::render(int page, QSize size)
{
    if (page < 0 || page >= pageCount() || size.isEmpty())
        return {};
    return m_document.render(page, size);
}
