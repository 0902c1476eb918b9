/*
 * Draws and places the floating preview window beside a menu row. The expected order is
 * setContentWidget(), setContent(), which moves that widget into the window's layout, and then
 * show(), which computes size, position and arrow. show() hands the arrow's place to the
 * background through anchorPoint, and outline() turns it into the one path used for both the
 * painting and the window's mask.
 */
#include "menus/preview/PreviewPanel.h"

#include "platform/x11/Compositing.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kBottomFixDelayMs = 100;

} // namespace

PreviewPanelBackground::PreviewPanelBackground(QWidget* parent) : QWidget(parent) {}

// Runs clockwise from the left edge, the body ending arrowSize short of the right side to leave
// room for the arrow. Qt measures arc angles counterclockwise from three o'clock, so the sweeps of
// -90 turn clockwise.
QPainterPath PreviewPanelBackground::outline() const
{
    const QRectF bounds = rect();
    const qreal r = cornerRadius;
    const qreal a = arrowSize;
    const qreal ax = anchorPoint.x();
    const qreal ay = anchorPoint.y();
    const qreal minX = bounds.left();
    const qreal minY = bounds.top();
    const qreal maxX = bounds.right() + 1;
    const qreal maxY = bounds.bottom() + 1;
    QPainterPath path;
    path.moveTo(minX, minY + r);
    path.arcTo(QRectF(minX, minY, 2 * r, 2 * r), 180, -90);
    path.lineTo(maxX - a - r, minY);
    path.arcTo(QRectF(maxX - a - 2 * r, minY, 2 * r, 2 * r), 90, -90);
    // The arrow, pointing right at the row.
    path.lineTo(maxX - a, ay - a);
    // The anchor is the middle of the arrow's base and the tip lies arrowSize further right: an
    // anchor at 300, 100 puts the tip at 310, 100.
    path.lineTo(ax, ay - a);
    path.lineTo(ax + a, ay);
    path.lineTo(ax, ay + a);
    path.lineTo(maxX - a, maxY - r);
    path.arcTo(QRectF(maxX - a - 2 * r, maxY - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(minX + r, maxY);
    path.arcTo(QRectF(minX, maxY - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

void PreviewPanelBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The window's background is translucent, so the area outside this fill is left unpainted.
    painter.fillPath(outline(), palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(outline());
}

// The outline depends on the widget's rectangle, so a new size needs a new mask.
void PreviewPanelBackground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a compositor the window's shape is the outline itself.
    if (isWindow())
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

// Makes the hidden window at once, so m_background is set from here on.
PreviewPanel::PreviewPanel()
{
    panel();
}

PreviewPanel::~PreviewPanel()
{
    // The window has no parent to delete it. Content placed in it is its child and goes with it;
    // if the window is already gone, the guarded pointer is null and nothing happens.
    delete m_panel;
}

QWidget* PreviewPanel::panel()
{
    if (m_panel)
        return m_panel;
    // A tool-tip window: above the open menu, never active, never given the
    // keyboard, and clicks go through it.
    m_background = new PreviewPanelBackground(nullptr);
    m_background->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    m_background->setAttribute(Qt::WA_ShowWithoutActivating);
    m_background->setAttribute(Qt::WA_TranslucentBackground);
    clipToPaintedShapeWithoutCompositor(m_background);
    m_background->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    m_background->setFocusPolicy(Qt::NoFocus);
    m_background->setObjectName(QStringLiteral("TessarinePreviewPanel"));
    auto* layout = new QHBoxLayout(m_background);
    // The panel is sized by show(), to the content cut to the screen.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The right margin keeps the content clear of the arrow.
    layout->setContentsMargins(0, 0, kArrowRoom, 0);
    layout->setSpacing(0);
    // Both members point to the same window, but only m_panel turns null if the window is
    // destroyed elsewhere; the next call then makes a new one and replaces m_background too.
    m_panel = m_background;
    return m_panel;
}

void PreviewPanel::setContentWidget(QWidget* content)
{
    // Without this test, setting the same widget again would schedule the current content for
    // deletion.
    if (m_content == content)
        return;
    // Deleted once control is back in the event loop, so a widget still handling an event is not
    // destroyed under its own code.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
}

void PreviewPanel::setContent()
{
    if (!m_content)
        return;
    panel();
    QLayout* layout = m_background->layout();
    // takeAt() hands over the layout item, which must be deleted here; that does not delete the
    // widget it holds. An old widget is hidden because it may still be awaiting its deletion.
    while (QLayoutItem* child = layout->takeAt(0)) {
        if (QWidget* old = child->widget(); old && old != m_content)
            old->hide();
        delete child;
    }
    m_content->setParent(m_background);
    m_content->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_content);
    // Moving a widget to a new parent hides it, so it has to be shown again.
    m_content->show();
    m_background->adjustSize();
}

void PreviewPanel::show(QWidget* rowView)
{
    if (!rowView || !rowView->window() || !m_content)
        return;
    QScreen* screen = rowView->screen() ? rowView->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    panel();

    // The content's size, no larger than the screen's visible part.
    QSize fitting = m_content->sizeHint();
    if (!fitting.isValid())
        fitting = m_content->size();
    // A size hint may be smaller than the minimum the content was given.
    fitting = fitting.expandedTo(m_content->minimumSize());
    const int w = std::min(fitting.width(), visible.width());
    const int h = std::min(fitting.height(), visible.height());

    const QRect row(rowView->mapToGlobal(QPoint(0, 0)), rowView->size());
    // Left of the row, centred on it, the arrow touching it.
    int x = row.left() - (w + kArrowRoom);
    // For a row at 400, 300 that is 24 high and content of 300 x 200, x is 400 - 310 = 90 and y is
    // 300 + 12 - 100 = 212.
    int y = row.top() + row.height() / 2 - h / 2;
    // With no room on the left, the panel goes 8 pixels past the row's right edge.
    if (x < visible.left())
        x = row.left() + row.width() + 8;
    else if (x + w > visible.right() + 1)
        x = visible.right() + 1 - (w + kArrowRoom);
    // QRect::bottom() is the last row inside, hence the + 1. As h never exceeds the visible
    // height, moving up cannot push the panel over the top.
    if (y < visible.top())
        y = visible.top();
    else if (y + h > visible.bottom() + 1)
        y = visible.bottom() + 1 - h;

    // Worked out after the panel was moved into the screen, so the arrow still meets the row: with
    // the row's middle at 1000 and y moved from 900 to 880, the arrow sits at 120 instead of 100.
    m_background->anchorPoint =
        QPointF(std::max(10, std::min(w, row.left() - x)),
                std::max(10, std::min(h, row.top() - y + row.height() / 2)));
    const QSize panelSize(std::min(w + kArrowRoom, visible.width()), std::min(h, visible.height()));
    m_background->setGeometry(QRect(QPoint(x, y), panelSize));
    // Set here as well, because a new anchor with an unchanged size brings no resize event.
    m_background->setMask(QRegion(m_background->outline().toFillPolygon().toPolygon()));
    m_background->update();
    m_background->show();
    m_background->raise();

    // A panel that ends below the screen is moved up.
    QPointer<QWidget> guard(m_background);
    // The window is the timer's context, so its destruction cancels the call; a panel hidden in
    // the meantime is left alone.
    QTimer::singleShot(kBottomFixDelayMs, m_background, [guard] {
        if (!guard || !guard->isVisible() || !guard->screen())
            return;
        const QRect screenArea = guard->screen()->geometry();
        if (guard->geometry().bottom() > screenArea.bottom())
            guard->move(guard->x(), screenArea.bottom() + 1 - guard->height());
    });
}

void PreviewPanel::hide()
{
    if (m_panel)
        m_panel->hide();
}

bool PreviewPanel::isShown() const
{
    return m_panel && m_panel->isVisible();
}
