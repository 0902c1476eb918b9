/*
 * Paints the badge and keeps the widget's mask in step with what is painted. The animation started
 * by setGrown() changes m_scale, and each of its steps rebuilds the mask and repaints. boxRect()
 * is the box at rest, from which painting, mask and hit test all start; sizeHint() adds the margin
 * around it. Whatever changes the outline, be it scale, size or focus, has to be followed by
 * shapeToBox(), or the mask cuts off the new edge.
 */
#include "clipmanager/detail/ClipInfoBadge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kMinWidth = 180;
constexpr int kTextLineHeight = 35;  // the single line of most clips
constexpr int kImageLineHeight = 20; // each line of a picture's badge
constexpr int kHorizontalPadding = 5;
constexpr int kImagePadding = 5;
constexpr double kCornerRadius = 10;
// A box of the minimum width, 180, grows to 198, which is 9 pixels more on each side.
constexpr double kGrownScale = 1.1;
// The keyboard's frame lies this far outside the box, its pen included.
constexpr double kFocusFrameOutset = 3;

QColor badgeBlue()
{
    return QColor(Qt::blue);
}

} // namespace

ClipInfoBadge::ClipInfoBadge(QWidget* parent)
    : QAbstractButton(parent), m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &ClipInfoBadge::tapped);
    m_animation->setDuration(100);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toDouble();
        shapeToBox();
        update();
    });
}

// Unchanged lines return early and cause no new layout. Otherwise updateGeometry() tells a
// surrounding layout of the new size hint, and adjustSize() resizes the badge itself.
void ClipInfoBadge::setLines(const QStringList& lines, bool imageVariant)
{
    if (lines == m_lines && imageVariant == m_image)
        return;
    m_lines = lines;
    m_image = imageVariant;
    setAccessibleName(lines.join(QStringLiteral(", ")).trimmed());
    updateGeometry();
    adjustSize();
    update();
}

void ClipInfoBadge::setGrown(bool grown)
{
    if (grown == m_grown)
        return;
    m_grown = grown;
    const double target = grown ? kGrownScale : 1.0;
    m_animation->stop();
    // Starts from the scale reached so far, not from the end of the range: a badge released at
    // 1.06 shrinks from 1.06, without a jump.
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(target);
    m_animation->start();
}

// One line makes a box 35 high; a picture's two lines make 2 * 20 + 5 = 45 and three make 3 * 20 +
// 10 = 70. A text 300 wide in the usual variant gives 300 + 10 + 4 = 314. The margin then adds 24
// to both measures.
QSize ClipInfoBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& line : m_lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    int height = 0;
    if (m_image) {
        width += 2 * kImagePadding;
        height = int(m_lines.size()) * kImageLineHeight + kImagePadding;
        if (m_lines.size() > 2)
            height += kImagePadding;
    } else {
        width += 2 * kHorizontalPadding;
        height = kTextLineHeight;
    }
    // A little room, so that text measured to the pixel is not cut.
    width = std::max(width + 4, kMinWidth);
    return QSize(width + 2 * kGrowMargin, height + 2 * kGrowMargin);
}

QRectF ClipInfoBadge::boxRect() const
{
    return QRectF(rect()).adjusted(kGrowMargin, kGrowMargin, -kGrowMargin, -kGrowMargin);
}

QPainterPath ClipInfoBadge::drawnBox() const
{
    const QRectF box = boxRect();
    // With the keyboard's frame around the box while it is drawn.
    const double frame = hasFocus() ? kFocusFrameOutset : 0;
    QPainterPath outline;
    // The radius grows with the outset, which keeps the frame's corners parallel to those of the
    // box.
    outline.addRoundedRect(box.adjusted(-frame, -frame, frame, frame), kCornerRadius + frame,
                           kCornerRadius + frame);
    QTransform grown;
    // The transform applies the last call first: the centre moves to the origin, the box is scaled
    // there and moved back, so it grows evenly to all sides.
    grown.translate(box.center().x(), box.center().y());
    grown.scale(m_scale, m_scale);
    grown.translate(-box.center().x(), -box.center().y());
    return grown.map(outline);
}

// The mask limits both what is visible and where the mouse reaches the widget.
void ClipInfoBadge::shapeToBox()
{
    setMask(QRegion(drawnBox().toFillPolygon().toPolygon()));
}

void ClipInfoBadge::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    shapeToBox();
}

void ClipInfoBadge::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // The frame needs 3 more pixels of mask around the box while the badge has the focus.
    shapeToBox();
}

void ClipInfoBadge::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    shapeToBox();
}

void ClipInfoBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    // Must remain the same transform as in drawnBox(), or painting and mask drift apart.
    painter.translate(box.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-box.center());

    QPainterPath outline;
    outline.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(outline, Qt::white);
    // The dashed outline lies inside the box.
    QPen pen(badgeBlue(), 2);
    // Dashes are measured in pen widths, so with a pen of 2 they are 4 pixels long with gaps of 4.
    pen.setDashPattern({2, 2});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), kCornerRadius - 1, kCornerRadius - 1);
    if (hasFocus()) {
        // The keyboard's frame, just outside the box.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The 2-pixel pen is centred 2 pixels out and covers 1 to 3, which is why
        // kFocusFrameOutset is 3; change them together.
        painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), kCornerRadius + 2, kCornerRadius + 2);
    }

    painter.setPen(badgeBlue());
    const QFontMetrics metrics(font());
    if (!m_image) {
        const QRectF line = box.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
        // value(0) yields an empty string when no lines are set, where indexing would fail.
        painter.drawText(line, Qt::AlignCenter,
                         metrics.elidedText(m_lines.value(0), Qt::ElideRight, int(line.width())));
        return;
    }
    // The lines start 5, 25 and 45 pixels below the top of the box.
    qreal top = box.top() + kImagePadding;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QRectF line(box.left() + kImagePadding, top, box.width() - 2 * kImagePadding,
                          kImageLineHeight);
        painter.drawText(line, Qt::AlignCenter,
                         metrics.elidedText(m_lines[i], Qt::ElideRight, int(line.width())));
        top += kImageLineHeight;
    }
}

bool ClipInfoBadge::hitButton(const QPoint& pos) const
{
    // Tests the box at rest whatever the scale, so the clickable area does not move during the
    // animation.
    return boxRect().contains(pos);
}
