#include "clipmanager/pdf/PdfPageView.h"

#include "clipmanager/pdf/PdfPagesArea.h"
#include "platform/pdf/ModulePdfDocument.h"

#include <QVBoxLayout>

#include <QDebug>

PdfPageView::PdfPageView(QWidget* parent)
    : QWidget(parent), m_document(std::make_shared<ModulePdfDocument>()),
      m_view(new PdfPagesArea(this))
{
    setObjectName(QStringLiteral("PdfPageView"));
    m_view->setObjectName(QStringLiteral("PDFView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

PdfPageView::~PdfPageView() = default;

PdfDocument* PdfPageView::document() const
{
    return m_document.get();
}

void PdfPageView::setUrl(const QString& text)
{
    // Only an absolute URL is a URL here; anything else changes nothing.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    if (m_url.isValid() && url == m_url)
        return;
    ++m_opens;
    m_data.clear();
    const bool opened = url.isLocalFile() && m_document->open(url.toLocalFile());
    m_url = opened ? url : QUrl();
    showOpened(opened, QStringLiteral("Failed to load PDFDocument at: ") + url.toString());
}

void PdfPageView::setData(const QByteArray& pdf)
{
    // A clip's data is shared, not copied: the same clip gives the same bytes.
    if (!m_data.isNull() && pdf.constData() == m_data.constData() && pdf.size() == m_data.size())
        return;
    ++m_opens;
    m_url.clear();
    const bool opened = !pdf.isEmpty() && m_document->openData(pdf);
    m_data = opened ? pdf : QByteArray();
    showOpened(opened, QStringLiteral("Failed to load PDFDocument from the clip's data"));
}

void PdfPageView::showOpened(bool opened, const QString& failure)
{
    if (!opened) {
        m_document->close();
        // Without the module, the reason is shown (the module's loading said
        // it on the console); else the console line of a document that did
        // not open.
        const QString unavailable = m_document->unavailable();
        if (unavailable.isEmpty())
            qWarning().noquote() << failure;
        m_view->setMessage(unavailable.isEmpty()
                               ? QString()
                               : QStringLiteral("PDFs can't be shown: ") + unavailable);
        m_view->showDocument(m_document);
        return;
    }
    m_view->setMessage(QString());
    m_view->showDocument(m_document);
}
