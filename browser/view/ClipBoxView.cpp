/*
 * Draws one clip box with QPainter and turns pointer input into the callbacks held in BoxActions.
 * setClip() stores the clip and the look, and the rectangles are derived from them on demand, so
 * painting and hit-testing share one geometry. Hovering flips m_showPreview, which selects the
 * normal or the enlarged card size, and resized() tells the listener to lay out again. A left
 * press only arms the box: a release makes it a click, a move beyond the drag distance makes it a
 * drag. The actions and the thumbnail store are held by reference and must outlive the box.
 */
#include "browser/view/ClipBoxView.h"

#include "browser/view/BoxActions.h"
#include "browser/view/CardThumbnails.h"
#include "menus/common/AccessibleClipRow.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QEnterEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int kMargin = 2;
constexpr int kTopGap = 5;
// Half of kIconSize: the card starts at the icon's middle, so the icon overlaps the card's upper
// edge.
constexpr int kIconRow = 15;
constexpr int kIconSize = 30;
constexpr int kRowGap = 5;
constexpr int kRowHeight = 25;
constexpr int kHeaderHeight = 30;
constexpr int kCorner = 12;
// The longest text a card lays out; a card never shows more.
constexpr int kMaxCardText = 2000;

// Lays the text out in the rectangle, word-wrapped, the last line that fits
// ending in an ellipsis when text remains.
void drawWrapped(QPainter& painter, const QRectF& rect, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    QTextLayout layout(text.left(kMaxCardText), painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int placed = 0;
    const qreal lineHeight = metrics.lineSpacing();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        // True when no further line fits below this one. With a height of 60 and a line spacing of
        // 16, y = 0 and y = 16 pass, and at y = 32 the sum 32 + 32 exceeds 60, so the third line
        // is the last.
        const bool lastFitting = y + 2 * lineHeight > rect.height();
        if (lastFitting) {
            // The whole remaining text is elided as one line, so an ellipsis appears only if it is
            // wider than the rectangle.
            const QString rest = layout.text().mid(line.textStart());
            const QString elided =
                metrics.elidedText(QString(rest).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                   Qt::ElideRight, rect.width());
            // The half pixel absorbs rounding. A rectangle too low for even one line gets no text.
            // drawText() takes the baseline, hence the ascent.
            if (y + lineHeight <= rect.height() + 0.5)
                painter.drawText(QPointF(rect.left(), rect.top() + y + metrics.ascent()), elided);
            break;
        }
        line.setPosition(QPointF(0, y));
        y += lineHeight;
        // Counts the positioned lines only. The elided line was created in the layout too, but is
        // already painted and must not be drawn again below.
        ++placed;
    }
    layout.endLayout();
    // The lines above the last, cut one.
    for (int i = 0; i < placed; ++i)
        layout.lineAt(i).draw(&painter, rect.topLeft());
}

} // namespace

ClipBoxView::ClipBoxView(const BoxActions& actions, CardThumbnails& thumbnails, QWidget* parent)
    : QWidget(parent), m_actions(actions), m_thumbnails(thumbnails)
{
    // Without mouse tracking, move events arrive only while a button is held, which is all the
    // drag test needs.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(false);
}

ClipBoxView::~ClipBoxView() = default;

void ClipBoxView::setClip(const BrowserClip& clip, const Look& look)
{
    // Compares with the clip shown so far, so it has to run before m_clip is replaced. A stored
    // clip with an empty id counts as fresh too.
    const bool fresh = clip.uid != m_clip.uid ||
                       clip.isHighlightedClip != m_clip.isHighlightedClip || m_clip.id.isEmpty();
    const bool highlightArrives = clip.isHighlightedClip && fresh;
    const bool resized = fresh || !(look == m_look);
    m_clip = clip;
    m_look = look;
    m_colour = ClipBox::colourFor(clip.counter);
    // Otherwise the hover state stays: a card enlarged under the pointer does not shrink when the
    // same clip is set again.
    if (fresh)
        m_showPreview = clip.isHighlightedClip;
    if (resized)
        updateGeometry();
    update();
    if (highlightArrives && window()->isActiveWindow())
        announceHighlight();
}

void ClipBoxView::announceHighlight()
{
    // The window keeps the keyboard; a screen reader follows the highlight
    // as it follows the current item of a list.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

// Static, so the enlarged size can be had without a box. A 100 x 100 card with icon and both rows
// gives a width of 100 + 4 = 104 and a height of 5 + 15 + 100 + 30 + 30 + 5 = 185; in the history
// the rows drop out and leave 125.
QSize ClipBoxView::boxSize(const Look& look, bool preview, bool history)
{
    const int w = preview ? look.zoomWidth : look.width;
    const int h = preview ? look.zoomHeight : look.height;
    int width = std::max(0, w) + 2 * kMargin;
    if (look.showAppIcon)
        width = std::max(width, kIconSize);
    int height = kTopGap + (look.showAppIcon ? kIconRow : 0) + std::max(0, h);
    if (!history) {
        height += look.showTrigger ? kRowGap + kRowHeight : 0;
        height += look.showTitle ? kRowGap + kRowHeight : 0;
    }
    return QSize(width, height + kTopGap);
}

QSize ClipBoxView::cardSize() const
{
    // Clamped at zero just as in boxSize(), so the card and the size hint agree for negative
    // settings.
    return m_showPreview ? QSize(std::max(0, m_look.zoomWidth), std::max(0, m_look.zoomHeight))
                         : QSize(std::max(0, m_look.width), std::max(0, m_look.height));
}

bool ClipBoxView::showsRows() const
{
    return !m_clip.isHistory();
}

QSize ClipBoxView::sizeHint() const
{
    return boxSize(m_look, m_showPreview, m_clip.isHistory());
}

QRect ClipBoxView::cardRect() const
{
    const QSize card = cardSize();
    const int top = kTopGap + (m_look.showAppIcon ? kIconRow : 0);
    // Centred in the actual width, which can exceed the card through the margins, the icon or the
    // layout.
    return QRect((width() - card.width()) / 2, top, card.width(), card.height());
}

QRect ClipBoxView::triggerRect() const
{
    // A null rectangle stands for a row that is not shown: paintEvent() skips it, and contains()
    // is false for it in the mouse handlers.
    if (!showsRows() || !m_look.showTrigger)
        return QRect();
    const QRect card = cardRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A card at y = 5 with
    // height 100 has bottom() 104, so the trigger row starts at 110 and the title row at 140.
    return QRect(card.x(), card.bottom() + 1 + kRowGap, card.width(), kRowHeight);
}

QRect ClipBoxView::titleRect() const
{
    if (!showsRows() || !m_look.showTitle)
        return QRect();
    const QRect card = cardRect();
    const QRect trigger = triggerRect();
    const int top = trigger.isNull() ? card.bottom() + 1 : trigger.bottom() + 1;
    return QRect(card.x(), top + kRowGap, card.width(), kRowHeight);
}

void ClipBoxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintCard(painter, cardRect());
    if (!triggerRect().isNull())
        paintRow(painter, triggerRect(), m_clip.trigger);
    if (!titleRect().isNull())
        paintRow(painter, titleRect(), m_clip.triggerTitle);
    // Painted after the card, since it lies over the card's upper edge.
    if (m_look.showAppIcon) {
        const QIcon icon = m_clip.appURL == QLatin1String(BrowserClip::kAppHeadingIcon)
                               ? QIcon(QStringLiteral(":/icons/tessarine.svg"))
                           : m_actions.appIcon ? m_actions.appIcon(m_clip.appURL)
                                               : QIcon();
        const QRect where((width() - kIconSize) / 2, kTopGap, kIconSize, kIconSize);
        // The pixmap is requested at twice the drawn size, which keeps it sharp on dense screens.
        if (!icon.isNull())
            painter.drawPixmap(where, icon.pixmap(QSize(kIconSize, kIconSize) * 2));
    }
}

void ClipBoxView::paintCard(QPainter& painter, const QRect& card)
{
    if (card.isEmpty())
        return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kCorner, kCorner);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(card, Qt::white);
    const QRect header(card.x(), card.y(), card.width(), std::min(kHeaderHeight, card.height()));
    painter.fillRect(header, m_colour);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(14);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    const QRect labels = header.adjusted(5, 0, -5, 0);
    painter.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_clip.counter));
    // The number is drawn whole and the kind label gets what is left: a card 100 wide has 90 for
    // both, and a number 8 wide leaves 90 - 8 - 4 = 78 before the label is elided.
    const int numberWidth = QFontMetrics(bold).horizontalAdvance(QString::number(m_clip.counter));
    painter.drawText(labels.adjusted(0, 0, -numberWidth - 4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(m_clip.kindLabel(), Qt::ElideRight,
                                                   labels.width() - numberWidth - 4));
    const QRect content(card.x(), header.bottom() + 1, card.width(),
                        card.height() - header.height());
    if (m_clip.isImage()) {
        // Asking for the card also starts its making. Until it is ready the image is null and the
        // area stays white; the ready() signal then brings a repaint.
        const QImage thumb =
            m_clip.picture ? m_thumbnails.card(m_clip.uid, *m_clip.picture) : QImage();
        if (!thumb.isNull()) {
            painter.drawImage(content, thumb);
        } else if (!m_clip.picture || m_thumbnails.hasFailed(m_clip.uid)) {
            // No picture to show: the placeholder "shot", fitted and centred.
            const QIcon shot(QStringLiteral(":/icons/clipmanager/shot.svg"));
            // The icon's actual size can be smaller than the area asked for, so it is centred
            // afterwards.
            const QSize size = shot.actualSize(content.size());
            if (!size.isEmpty()) {
                QRect fitted(QPoint(0, 0), size);
                fitted.moveCenter(content.center());
                painter.drawPixmap(fitted, shot.pixmap(size));
            }
        }
    } else {
        QFont text = font();
        text.setBold(false);
        text.setPixelSize(12);
        painter.setFont(text);
        painter.setPen(Qt::black);
        drawWrapped(painter, QRectF(content.adjusted(5, 5, -5, -5)), m_clip.clipTitle);
    }
    // Lifts the clip before the border is drawn. The 2 px pen runs along the middle of the path,
    // and its outer half would be cut off otherwise.
    painter.restore();
    QPen border(m_colour, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void ClipBoxView::paintRow(QPainter& painter, const QRect& row, const QString& text)
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(row), row.height() / 2.0, row.height() / 2.0);
    painter.fillPath(capsule, Qt::white);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(row), kCorner, kCorner);
    painter.setPen(QPen(m_colour, 2));
    // drawPath() also fills with the current brush. It must still be NoBrush here, or the outline
    // would cover the capsule.
    painter.drawPath(outline);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const QRect inner = row.adjusted(5, 0, -5, 0);
    painter.drawText(inner, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
}

void ClipBoxView::hoverChanged(bool hovering)
{
    // The highlighted box stays enlarged whatever the pointer does. Returning on an unchanged
    // state keeps resized() to real changes.
    if (m_clip.isHighlightedClip || m_showPreview == hovering)
        return;
    m_showPreview = hovering;
    updateGeometry();
    update();
    Q_EMIT resized();
}

void ClipBoxView::paste()
{
    if (m_actions.paste)
        m_actions.paste(m_clip);
}

void ClipBoxView::openActionMenu()
{
    if (!m_actions.showActionMenu)
        return;
    // The popup has to be still open when this callback returns, because its first item is looked
    // up through the active popup afterwards.
    m_actions.showActionMenu(m_clip, mapToGlobal(cardRect().topRight()));
    // Opened from the keyboard (or a screen reader), the menu has its first
    // item highlighted, as a menu opened by keys has.
    AccessibleClipRow::highlightFirstItem(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
}

void ClipBoxView::enterEvent(QEnterEvent* event)
{
    hoverChanged(true);
    QWidget::enterEvent(event);
}

void ClipBoxView::leaveEvent(QEvent* event)
{
    hoverChanged(false);
    QWidget::leaveEvent(event);
}

void ClipBoxView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The menu opens on the press, and only over the card. The event is accepted elsewhere in
        // the box too, so the parent does not get it.
        if (cardRect().contains(at) && m_actions.showActionMenu)
            m_actions.showActionMenu(m_clip, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_pressPos = at;
    event->accept();
}

void ClipBoxView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || m_dragged)
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() <
        QApplication::startDragDistance())
        return;
    // Set before startDrag(), because exec() does not return until the drag ends, and a release
    // arriving then must not paste.
    m_dragged = true;
    startDrag();
}

void ClipBoxView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragged)
        return;
    // The release position alone selects the action; where the press happened is not looked at.
    const QPoint at = event->position().toPoint();
    if (cardRect().contains(at)) {
        if (ClipBox::opensActionMenu(Qt::LeftButton, event->modifiers())) {
            if (m_actions.showActionMenu)
                m_actions.showActionMenu(m_clip, event->globalPosition().toPoint());
        } else {
            paste();
        }
    } else if (triggerRect().contains(at) || titleRect().contains(at)) {
        if (m_actions.openInClipManager)
            m_actions.openInClipManager(m_clip);
    }
}

void ClipBoxView::startDrag()
{
    if (!m_actions.dragData)
        return;
    // Without data no drag starts, but the gesture still counts as dragged, so its release does
    // nothing.
    QMimeData* data = m_actions.dragData(m_clip);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt disposes of the drag object itself after
    // exec().
    drag->setMimeData(data);
    const QSize card = cardSize();
    if (!card.isEmpty()) {
        QPixmap preview =
            grab(cardRect()).scaled(card / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        drag->setPixmap(preview);
    }
    drag->exec(Qt::CopyAction);
}
