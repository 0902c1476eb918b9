/*
 * Draws one emoji as a button and turns a click by mouse or keyboard into picked() with that
 * emoji. Hover and focus are drawn alike, so both ways of choosing look the same.
 */
#include "emoji/window/HoverButton.h"

#include "emoji/window/EmojiGlyphCache.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

HoverButton::HoverButton(const QRect& frame, const Emoji& emoji, QWidget* parent)
    : QAbstractButton(parent), m_emoji(emoji)
{
    setGeometry(frame);
    // Tab moves between the popover's emoji; Space or Return picks one.
    setFocusPolicy(Qt::StrongFocus);
    setFont(EmojiGlyphCache::emojiFont(kGlyphPixelSize));
    setText(emoji.string);
    setToolTip(emoji.metadata);
    setAccessibleName(emoji.metadata);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT picked(m_emoji); });
}

// The frame given to the constructor sets the size, so the hint just reports the present one.
QSize HoverButton::sizeHint() const
{
    return size();
}

void HoverButton::paintEvent(QPaintEvent* event)
{
    // The whole button is painted here, since QAbstractButton leaves its paintEvent() pure
    // virtual.
    QPainter painter(this);
    if (m_hovered || hasFocus()) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 5, 5);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(rounded, palette().color(QPalette::Highlight));
    }
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, EmojiGlyphCache::drawable(text()));
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void HoverButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void HoverButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Goes through click(), so Return takes the same path to picked() as the mouse and Space.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
