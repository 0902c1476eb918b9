#pragma once

#include <QUrl>
#include <QWidget>

class QPdfDocument;
class QPdfView;

// The PDF of a "Pdf" clip, its pages scaled to the view's width. It is given
// the absolute text of the file's URL: the same URL again opens nothing, a
// text that is no URL leaves the document shown, a file that does not open
// empties the view with the line "Failed to load PDFDocument at: <url>".
class PdfPageView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPageView(QWidget* parent = nullptr);

    void setUrl(const QString& url);

    // The URL of the document shown; empty when none is.
    QUrl documentUrl() const { return m_url; }
    QPdfDocument* document() const { return m_document; }
    QPdfView* pdfView() const { return m_view; }
    // How many times a file was opened.
    int openCount() const { return m_opens; }

private:
    QPdfDocument* m_document;
    QPdfView* m_view;
    QUrl m_url;
    int m_opens = 0;
};
