#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>

#include <atomic>
#include <memory>

class PdfDocument;

// The pages of a PDF one below the other, each as wide as the view less a
// small margin, on the palette's dark ground, scrolled up and down. A page is
// drawn on a worker when it comes into view, and the last twenty drawn are
// kept; until a page is drawn (again, at a new width) its place shows white
// paper, or the page as drawn at the old width.
class PdfPagesArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PdfPagesArea(QWidget* parent = nullptr);
    ~PdfPagesArea() override;

    // Shows the document's pages as they are now, none when it is not open;
    // shown again after it opened another file. The pages still being drawn
    // share the document.
    void showDocument(std::shared_ptr<PdfDocument> document);
    // A line shown in place of the pages (why none can be shown); empty for
    // none.
    void setMessage(const QString& message);
    QString message() const { return m_message; }

    // Each page's place in the column of pages (the top of the column is
    // the top of the view when scrolled to the top).
    QList<QRect> pageRects() const { return m_pageRects; }

    // Around the column of pages, and between two pages.
    static constexpr int kMargin = 6;
    static constexpr int kSpacing = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Drawn {
        // The size it was asked for in pixels; the image is null when the
        // page did not render at that size.
        QSize pixels;
        QImage image;
    };

    void layoutPages();
    void placePages(int width);
    void draw(int page, QSize pixels);
    void keep(int page, Drawn drawn);

    std::shared_ptr<PdfDocument> m_document;
    // In points.
    QList<QSizeF> m_pageSizes;
    QList<QRect> m_pageRects;
    int m_columnHeight = 0;
    bool m_layingOut = false;
    QHash<int, Drawn> m_drawn;
    // The pages drawn, the longest unseen first.
    QList<int> m_recent;
    QSet<int> m_drawing;
    // Counts the documents shown, so that a page of an earlier one is not
    // drawn, or dropped when it was; shared with the workers.
    const std::shared_ptr<std::atomic<quint64>> m_generation =
        std::make_shared<std::atomic<quint64>>(0);
    QString m_message;
};
