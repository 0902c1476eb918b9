#include "clipmanager/pdf/PdfPageView.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

#include <QDebug>

PdfPageView::PdfPageView(QWidget* parent)
    : QWidget(parent), m_document(new QPdfDocument(this)), m_view(new QPdfView(this))
{
    setObjectName(QStringLiteral("PdfPageView"));
    m_view->setObjectName(QStringLiteral("PDFView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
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
    const QPdfDocument::Error error =
        url.isLocalFile() ? m_document->load(url.toLocalFile()) : QPdfDocument::Error::FileNotFound;
    if (error != QPdfDocument::Error::None) {
        // The console line of a document that did not open.
        qWarning().noquote() << QStringLiteral("Failed to load PDFDocument at: ") + url.toString();
        m_document->close();
        m_url.clear();
        return;
    }
    m_url = url;
}
