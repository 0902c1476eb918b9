/*
 * Shows a document's pages in one scrolling column, drawing page images on worker threads.
 * Painting puts up whatever image is at hand and asks draw for those missing or of the wrong size;
 * a finished image goes through keep into a small cache and triggers another paint. The generation
 * counter, raised with each document shown, marks results of earlier documents as stale. Apart
 * from the render jobs, the work happens on the widget's own thread.
 */
#include "clipmanager/pdf/PdfPagesArea.h"

#include "platform/pdf/PdfDocument.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QtConcurrent>

namespace {

constexpr int kKeptPages = 20;
constexpr int kScrollStep = 20;

} // namespace

PdfPagesArea::PdfPagesArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    verticalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setRange(0, 0);
    QScroller::grabGesture(this);
}

PdfPagesArea::~PdfPagesArea() = default;

void PdfPagesArea::showDocument(std::shared_ptr<PdfDocument> document)
{
    m_document = std::move(document);
    // Raised even when the same document object comes back, since its contents may differ. Jobs
    // still running carry the old number, so clearing m_drawing lets the new pages be asked for at
    // once.
    ++*m_generation;
    m_drawn.clear();
    m_recent.clear();
    m_drawing.clear();
    m_pageSizes.clear();
    const int pages = m_document ? m_document->pageCount() : 0;
    for (int page = 0; page < pages; ++page)
        m_pageSizes.append(m_document->pageSize(page));
    layoutPages();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void PdfPagesArea::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    viewport()->update();
}

void PdfPagesArea::layoutPages()
{
    // Showing or hiding the scroll bar changes the width, which lays the
    // pages out again; a second pass at the new width settles it (a third
    // could only flip the bar back).
    if (m_layingOut)
        return;
    // Changing the range below can show or hide the bar, which resizes the viewport and calls back
    // here through resizeEvent; the flag turns that inner call away.
    m_layingOut = true;
    for (int pass = 0; pass < 2; ++pass) {
        const int width = viewport()->width();
        placePages(width);
        QScrollBar* bar = verticalScrollBar();
        // A column of 2500 in a viewport of 800 scrolls from 0 to 1700; one that fits gets an
        // empty range.
        bar->setRange(0, qMax(0, m_columnHeight - viewport()->height()));
        bar->setPageStep(viewport()->height());
        if (viewport()->width() == width)
            break;
    }
    m_layingOut = false;
}

void PdfPagesArea::placePages(int width)
{
    m_pageRects.clear();
    const int pageWidth = qMax(1, width - 2 * kMargin);
    int y = kMargin;
    for (const QSizeF& size : m_pageSizes) {
        // Keeps the page's proportions: a 612 by 792 page at width 600 becomes 776 high. A page
        // without a width gets height 1, which avoids dividing by zero.
        const int height =
            size.width() > 0 ? qMax(1, qRound(pageWidth * size.height() / size.width())) : 1;
        m_pageRects.append(QRect((width - pageWidth) / 2, y, pageWidth, height));
        y += height + kSpacing;
    }
    // The spacing after the last page too, then the margin.
    m_columnHeight = m_pageSizes.isEmpty() ? 0 : y + kMargin;
}

void PdfPagesArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
}

void PdfPagesArea::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PdfPagesArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!m_message.isEmpty()) {
        painter.fillRect(event->rect(), palette().brush(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(viewport()->rect().adjusted(2 * kMargin, 0, -2 * kMargin, 0),
                         Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }
    painter.fillRect(event->rect(), palette().brush(QPalette::Dark));
    const int top = verticalScrollBar()->value();
    const QRect shown = event->rect().translated(0, top);
    painter.translate(0, -top);
    const qreal ratio = devicePixelRatioF();
    for (int page = 0; page < m_pageRects.size(); ++page) {
        const QRect place = m_pageRects.at(page);
        if (!place.intersects(shown))
            continue;
        painter.fillRect(place, Qt::white);
        // Images are asked for in device pixels: a 600 by 776 page at ratio 2 needs 1200 by 1552.
        const QSize pixels(qRound(place.width() * ratio), qRound(place.height() * ratio));
        const auto drawn = m_drawn.constFind(page);
        if (drawn != m_drawn.constEnd() && !drawn->image.isNull())
            painter.drawImage(place, drawn->image);
        // After a resize the old image stays up, stretched, until the new one arrives.
        if (drawn == m_drawn.constEnd() || drawn->pixels != pixels)
            draw(page, pixels);
    }
}

// Allows one job per page at a time. If the size changes meanwhile, the finished image no longer
// fits and the next paint asks again.
void PdfPagesArea::draw(int page, QSize pixels)
{
    if (!m_document || m_drawing.contains(page))
        return;
    m_drawing.insert(page);
    auto* watcher = new QFutureWatcher<QImage>(this);
    const quint64 generation = *m_generation;
    connect(watcher, &QFutureWatcher<QImage>::finished, this,
            [this, watcher, page, pixels, generation] {
                watcher->deleteLater();
                if (generation != *m_generation)
                    return;
                m_drawing.remove(page);
                // A null image is kept too, with its size, so a page that fails to draw isn't
                // requested again at every paint.
                keep(page, {pixels, watcher->result()});
                viewport()->update();
            });
    // Set after connecting, so a job that finishes quickly isn't missed. The job holds its own
    // shared pointers and doesn't touch the widget.
    watcher->setFuture(
        QtConcurrent::run([document = m_document, shown = m_generation, generation, page, pixels] {
            // Another document may be shown by now (a page queued behind others).
            return *shown == generation ? document->render(page, pixels) : QImage();
        }));
}

void PdfPagesArea::keep(int page, Drawn drawn)
{
    // A page drawn again moves to the end and is listed once. When a 21st page comes in, the one
    // whose image arrived longest ago is dropped.
    m_recent.removeOne(page);
    m_recent.append(page);
    m_drawn.insert(page, std::move(drawn));
    while (m_recent.size() > kKeptPages)
        m_drawn.remove(m_recent.takeFirst());
}
