/*
 * A self-painted on/off button that keeps configured colours and shadow values apart from the
 * shown ones, which are what paintEvent() and applyShadow() use. configureLayers() copies the
 * configured values for the state at once, while animateToState() fades the shown colours towards
 * them. A mouse press flips the state as a preview, and the release flips it back before clicked()
 * goes out, so a lasting change comes from the owner calling setState(). Leaving the button or
 * disabling it during a press also undoes the preview.
 */
#include "foundation/controls/ToggleButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// A colour with its alpha scaled by an opacity.
QColor withOpacity(QColor color, double opacity)
{
    // Scales the colour's own alpha instead of replacing it: alpha 0.5 at opacity 0.4 gives 0.2.
    // The opacity is first held to 0 to 1.
    color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}

} // namespace

ToggleButton::ToggleButton(QWidget* parent) : ToggleButton(QString(), parent) {}

ToggleButton::ToggleButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    m_textColor = palette().color(QPalette::WindowText);
    // Both states share one text colour until a setter changes either.
    m_activeTextColor = m_textColor;
    setText(title);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    configureLayers();
}

ToggleButton::~ToggleButton() = default;

// Brings the shown values in line with the state without animation. An active shadow radius or
// opacity of -1, or an invalid active shadow colour, means that the ordinary value serves for the
// on state too.
void ToggleButton::configureLayers()
{
    const bool on = isOn();
    m_shownCornerRadius = m_cornerRadius;
    m_shownShadowRadius =
        (on && m_activeShadowRadius != -1) ? m_activeShadowRadius : m_shadowRadius;
    m_shownShadowOpacity =
        (on && m_activeShadowOpacity != -1) ? m_activeShadowOpacity : m_shadowOpacity;
    m_shownBackground = on ? m_activeBackgroundColor : m_backgroundColor;
    m_shownShadow = (on && m_activeShadowColor.isValid()) ? m_activeShadowColor : m_shadowColor;
    m_shownText = on ? m_activeTextColor : m_textColor;
    applyShadow();
    update();
}

void ToggleButton::setState(int state)
{
    m_state = state;
    // Before the button is first shown the layout is still setting it up: the
    // state decides the static appearance. Afterwards a change animates.
    if (!isVisible())
        configureLayers();
    else
        animateToState();
}

void ToggleButton::setTitle(const QString& title)
{
    setText(title);
    // The title's length can change the size the button needs, so the layout is told to ask again.
    updateGeometry();
    update();
}

void ToggleButton::setTitleFont(const QFont& font)
{
    setFont(font);
    updateGeometry();
    update();
}

void ToggleButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    m_shownText = color;
    update();
}

void ToggleButton::setActiveTextColor(const QColor& color)
{
    m_activeTextColor = color;
    // While the button is off the colour is only stored; it is picked up when the button next
    // turns on.
    if (isOn()) {
        m_shownText = color;
        update();
    }
}

void ToggleButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    m_shownCornerRadius = radius;
    update();
}

void ToggleButton::setHasContinuousCorners(bool continuous)
{
    m_hasContinuousCorners = continuous;
    update();
}

void ToggleButton::setActiveBorderColor(const QColor& color)
{
    m_activeBorderColor = color;
    if (isOn()) {
        m_shownBorder = color;
        update();
    }
}

void ToggleButton::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    m_shownBackground = color;
    update();
}

void ToggleButton::setActiveBackgroundColor(const QColor& color)
{
    m_activeBackgroundColor = color;
    if (isOn()) {
        m_shownBackground = color;
        update();
    }
}

void ToggleButton::setShadowRadius(double radius)
{
    m_shadowRadius = radius;
    m_shownShadowRadius = radius;
    applyShadow();
}

void ToggleButton::setActiveShadowRadius(double radius)
{
    m_activeShadowRadius = radius;
    if (isOn()) {
        m_shownShadowRadius = radius;
        applyShadow();
    }
}

void ToggleButton::setShadowOpacity(double opacity)
{
    m_shadowOpacity = opacity;
    m_shownShadowOpacity = opacity;
    applyShadow();
}

void ToggleButton::setActiveShadowOpacity(double opacity)
{
    m_activeShadowOpacity = opacity;
    if (isOn()) {
        m_shownShadowOpacity = opacity;
        applyShadow();
    }
}

void ToggleButton::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    m_shownShadow = color;
    applyShadow();
}

void ToggleButton::setActiveShadowColor(const QColor& color)
{
    m_activeShadowColor = color;
    // An invalid colour is stored as "use the ordinary shadow colour" and is not itself shown.
    if (isOn() && color.isValid()) {
        m_shownShadow = color;
        applyShadow();
    }
}

QRectF ToggleButton::titleRect() const
{
    const QSizeF size = QFontMetricsF(font()).size(Qt::TextSingleLine, text());
    // Centres the title and rounds to whole pixels: a title 61.4 wide in a button 100 wide gives
    // 19.3, so x is 19.
    const qreal x = std::round((width() - size.width()) * 0.5);
    const qreal y = std::round((height() - size.height()) * 0.5);
    return QRectF(QPointF(x, y), size);
}

bool ToggleButton::isAnimating() const
{
    // The pointers are QPointers and the animations delete themselves when they stop, so a
    // finished one reads as null here.
    return m_backgroundAnimation || m_textAnimation || m_shadowAnimation;
}

void ToggleButton::animateToState()
{
    QColor background;
    QColor title;
    QColor shadow;
    int duration = kDeactivateMs;
    if (isOn()) {
        background = m_activeBackgroundColor;
        title = m_activeTextColor;
        shadow = m_activeShadowColor.isValid() ? m_activeShadowColor : m_shadowColor;
        duration = kActivateMs;
    } else {
        background = m_backgroundColor;
        title = m_textColor;
        shadow = m_shadowColor;
    }
    // Each colour has its own animation and starts from what is shown now, so a quick second flip
    // fades back without a jump.
    animateColor(m_backgroundAnimation, m_shownBackground, background, duration);
    animateColor(m_shadowAnimation, m_shownShadow, shadow, duration);
    animateColor(m_textAnimation, m_shownText, title, duration);
}

void ToggleButton::animateColor(QPointer<QVariantAnimation>& animation, QColor& shown,
                                const QColor& target, int durationMs)
{
    // A newer animation of the same colour replaces a running one, starting
    // from what is shown now.
    if (animation) {
        // Stopping part-way doesn't emit finished(), so the old target is not written over the
        // shown colour. The delete that follows clears the pointer at once instead of waiting for
        // the event loop.
        animation->stop();
        delete animation.data();
    }
    auto* next = new QVariantAnimation(this);
    next->setStartValue(shown);
    next->setEndValue(target);
    next->setDuration(durationMs);
    // The address is used long after this call returns, so the colour passed in must be a member
    // of this button.
    QColor* value = &shown;
    connect(next, &QVariantAnimation::valueChanged, this, [this, value](const QVariant& v) {
        *value = v.value<QColor>();
        // The shadow colour lives in the graphics effect, so a new value has to be handed on; the
        // other colours are read at the next paint.
        if (value == &m_shownShadow)
            applyShadow();
        update();
    });
    connect(next, &QVariantAnimation::finished, this, [this, value, target] {
        *value = target;
        if (value == &m_shownShadow)
            applyShadow();
        update();
    });
    animation = next;
    next->start(QAbstractAnimation::DeleteWhenStopped);
}

// Passes the shown shadow values to the graphics effect, which is made the first time a shadow is
// visible. With zero opacity or a fully transparent colour the effect is switched off but kept for
// later use.
void ToggleButton::applyShadow()
{
    const bool visible = m_shownShadowOpacity > 0 && m_shownShadow.alpha() > 0;
    if (!visible) {
        if (m_shadowEffect)
            m_shadowEffect->setEnabled(false);
        update();
        return;
    }
    if (!m_shadowEffect) {
        m_shadowEffect = new QGraphicsDropShadowEffect(this);
        m_shadowEffect->setOffset(0, 3);
        // The widget takes ownership of the effect.
        setGraphicsEffect(m_shadowEffect);
    }
    m_shadowEffect->setEnabled(true);
    // The blur is twice the shadow radius, so 4 gives 8; a negative radius counts as 0.
    m_shadowEffect->setBlurRadius(std::max(0.0, m_shownShadowRadius) * 2);
    m_shadowEffect->setColor(withOpacity(m_shownShadow, m_shownShadowOpacity));
    update();
}

void ToggleButton::invertState()
{
    // A state that isOn() doesn't count as on becomes On.
    m_state = isOn() ? Off : On;
    animateToState();
}

void ToggleButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_isMouseDown = true;
    m_pointerInside = true;
    // The preview starts here. The base class handler is not called, so QAbstractButton's own
    // pressed state plays no part in a mouse press.
    invertState();
    event->accept();
}

void ToggleButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_isMouseDown) {
        event->ignore();
        return;
    }
    // A release away from the button ends the press as leaving it does.
    if (!rect().contains(event->position().toPoint())) {
        // m_isMouseDown must still be set here, or mouseExited() would return without undoing the
        // preview.
        mouseExited();
        return;
    }
    m_isMouseDown = false;
    // Undone before the signal, so listeners see the state from before the press: Off turns On at
    // the press, Off again here, and then clicked() is sent.
    invertState();
    Q_EMIT clicked(false);
}

void ToggleButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Moves, enter and leave events can all report the same crossing of the edge; m_pointerInside
    // lets it be handled once.
    if (inside != m_pointerInside) {
        m_pointerInside = inside;
        if (inside)
            mouseEntered();
        else
            mouseExited();
    }
    event->accept();
}

void ToggleButton::enterEvent(QEnterEvent* event)
{
    if (!m_pointerInside) {
        m_pointerInside = true;
        mouseEntered();
    }
    QAbstractButton::enterEvent(event);
}

void ToggleButton::leaveEvent(QEvent* event)
{
    if (m_pointerInside) {
        m_pointerInside = false;
        mouseExited();
    }
    QAbstractButton::leaveEvent(event);
}

void ToggleButton::mouseEntered()
{
    if (m_isMouseDown)
        invertState();
}

// Leaving ends the press for good: the state is flipped back and the press forgotten, so dragging
// back in and releasing sends no click.
void ToggleButton::mouseExited()
{
    if (!m_isMouseDown)
        return;
    invertState();
    m_isMouseDown = false;
}

void ToggleButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // A button disabled in the middle of a press lets go of it.
    if (!isEnabled() && m_isMouseDown)
        mouseExited();
    update();
}

bool ToggleButton::hitButton(const QPoint& pos) const
{
    // The whole rectangle counts, including the areas outside the rounded corners.
    return rect().contains(pos);
}

void ToggleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(alphaValue());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_shownCornerRadius, m_shownCornerRadius);
    // Only shown colours are used, so an animation step needs no more than a new value and
    // update().
    painter.fillPath(path, m_shownBackground);
    painter.setPen(m_shownText);
    painter.setFont(font());
    painter.drawText(titleRect(), Qt::AlignCenter, text());
}
