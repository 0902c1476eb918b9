#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>

#include <memory>

class ModulePdfDocument;
class PdfDocument;
class PdfPagesArea;

// The PDF of a "Pdf" clip, its pages scaled to the view's width. It is given
// the PDF's bytes, or the absolute text of the file's URL: the same URL again
// opens nothing, a text that is no URL leaves the document shown, a file that
// does not open empties the view with the line "Failed to load PDFDocument
// at: <url>".
// PDFs are read by the pdf module, loaded when the first file is opened;
// without it the view says why no PDF can be shown.
class PdfPageView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPageView(QWidget* parent = nullptr);
    ~PdfPageView() override;

    void setUrl(const QString& url);
    // A PDF copied as data: shown like a file (the same bytes again open
    // nothing); data that does not open empties the view.
    void setData(const QByteArray& pdf);

    // The URL of the document shown; empty when none is.
    QUrl documentUrl() const { return m_url; }
    // The document shown (not open when none is).
    PdfDocument* document() const;
    PdfPagesArea* pdfView() const { return m_view; }
    // How many times a document was opened.
    int openCount() const { return m_opens; }

private:
    void showOpened(bool opened, const QString& failure);

    std::shared_ptr<ModulePdfDocument> m_document;
    PdfPagesArea* m_view;
    QUrl m_url;
    // The bytes shown, while a PDF given as data is.
    QByteArray m_data;
    int m_opens = 0;
};
