/*
 * Places, paints and times out a small window that sketches a clip menu of a given width. The
 * caller sets winWidth and point and then calls showWindow(), which works out a frame, pushes it
 * into the screen's available area, shows it and starts a new timer. The timer's tick goes to
 * closeWindow(), which closes the window and drops the timer. The painted box follows the widget's
 * size, while the caption reads winWidth again.
 */
#include "preferences/controls/MenuWidthPreview.h"

#include "platform/x11/Compositing.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace {

constexpr qreal kCornerRadius = 20.0;
constexpr int kRows = 4;

} // namespace

MenuWidthPreview::MenuWidthPreview(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("MenuWidthPreview"));
    setAttribute(Qt::WA_TranslucentBackground);
    clipToPaintedShapeWithoutCompositor(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the preview must not count as closing the last window, which could end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(int(kDefaultWidth), kHeight);
}

MenuWidthPreview::~MenuWidthPreview() = default;

// The left edge is derived from the right one, so the right edge stays put while the width
// changes: anchor x 1000 and width 290 give 740, and 740 + 290 is 30 past the anchor.
QRect MenuWidthPreview::frameFor(float width, QPointF anchor, int height)
{
    return QRect(qRound(anchor.x() - qreal(width) + kRightOfAnchor), qRound(anchor.y()),
                 qRound(width), height);
}

void MenuWidthPreview::showWindow()
{
    const float width = winWidth.value_or(kDefaultWidth);
    const QPointF anchor = point.value_or(QPointF(0, 0));
    QRect frame = frameFor(width, anchor, height());
    // Kept on the screen of the anchor (a tray at the bottom, an icon near
    // the left edge).
    const QScreen* screen = QGuiApplication::screenAt(anchor.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // A preview that would hang below the area goes above the anchor instead. The top is
        // checked after the bottom and the right after the left, so in a conflict the top and
        // right edges stay visible.
        if (frame.bottom() > area.bottom())
            frame.moveBottom(qMin(area.bottom(), int(anchor.y()) - 1));
        if (frame.top() < area.top())
            frame.moveTop(area.top());
        if (frame.left() < area.left())
            frame.moveLeft(area.left());
        if (frame.right() > area.right())
            frame.moveRight(area.right());
    }
    setGeometry(frame);
    show();
    raise();
    update();

    if (m_autoCheckTimer)
        m_autoCheckTimer->deleteLater();
    m_autoCheckTimer = new QTimer(this);
    m_autoCheckTimer->setInterval(kCloseIntervalMs);
    connect(m_autoCheckTimer, &QTimer::timeout, this, &MenuWidthPreview::closeWindow);
    m_autoCheckTimer->start();
}

void MenuWidthPreview::closeWindow()
{
    // A preview closed some other way needs no timer either.
    if (isVisible())
        close();
    // The timer repeats until it is stopped. Clearing the pointer keeps the next showWindow() from
    // touching a deleted timer.
    if (m_autoCheckTimer) {
        m_autoCheckTimer->stop();
        m_autoCheckTimer->deleteLater();
        m_autoCheckTimer = nullptr;
    }
}

void MenuWidthPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps the one-pixel outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kCornerRadius, kCornerRadius);
    const QPalette& colours = palette();
    QColor fill = colours.color(QPalette::Window);
    fill.setAlpha(235);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(colours.color(QPalette::Mid), 1.0));
    painter.drawPath(outline);

    // A sketch of clip rows across the menu's width.
    const qreal margin = 18.0;
    // The extra 18 leaves room for the caption: at height 112 the box is 111 high, so a row gets
    // (111 - 36 - 18) / 4 = 14.25.
    const qreal rowHeight = (box.height() - 2 * margin - 18.0) / kRows;
    QColor row = colours.color(QPalette::Highlight);
    for (int i = 0; i < kRows; ++i) {
        row.setAlpha(i == 0 ? 200 : 70);
        const QRectF line(box.left() + margin, box.top() + margin + i * rowHeight,
                          (box.width() - 2 * margin) * (i % 2 ? 0.75 : 1.0), rowHeight * 0.55);
        painter.setPen(Qt::NoPen);
        painter.setBrush(row);
        painter.drawRoundedRect(line, 3, 3);
    }
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(
        box.adjusted(margin, 0, -margin, -margin * 0.5), Qt::AlignHCenter | Qt::AlignBottom,
        QStringLiteral("Clip menu width: %1").arg(qRound(winWidth.value_or(kDefaultWidth))));
}
