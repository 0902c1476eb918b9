/*
 * Lays out an emoji and its variants as buttons at fixed positions and keeps the pop-up on the
 * screen. showForEmoji() first settles how many variants fit in a row, then builds the buttons,
 * and only then places the window, because the placing needs the final size.
 */
#include "emoji/window/SkinTonePopup.h"

#include "emoji/window/HoverButton.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

SkinTonePopup::SkinTonePopup(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SkinTonePopup"));
    setAutoFillBackground(true);
}

QList<HoverButton*> SkinTonePopup::buttons() const
{
    // Children come in the order they were made, so the emoji itself is first; showForEmoji()
    // relies on that for the focus.
    return findChildren<HoverButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void SkinTonePopup::layoutButtons(int perRow)
{
    qDeleteAll(children());
    auto* base = new HoverButton(QRect(kSpace, kSpace, kSize, kSize), m_emoji, this);
    connect(base, &HoverButton::picked, this, &SkinTonePopup::picked);
    const int variants = int(m_emoji.skinToneVariants.size());
    const int rows = std::max(1, (variants + perRow - 1) / perRow);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(kSeparatorX, kSpace + 1, kSeparatorWidth,
                           rows * kRowHeight - 2 * kSpace - 2);
    for (int i = 0; i < variants; ++i) {
        // With 5 in a row, variant 7 stands in column 2 of row 1: x is 49 + 40 * 2 = 129 and y is
        // 2 + 42 = 44.
        const QRect frame(kFirstVariantX + kPitch * (i % perRow),
                          kSpace + kRowHeight * (i / perRow), kSize, kSize);
        auto* button = new HoverButton(frame, m_emoji.skinToneVariants.at(i), this);
        connect(button, &HoverButton::picked, this, &SkinTonePopup::picked);
    }
    setFixedSize(rowWidth(std::min(variants, perRow)), rows * kRowHeight);
}

void SkinTonePopup::showForEmoji(const Emoji& emoji, const QRect& anchor)
{
    m_emoji = emoji;
    m_anchor = anchor;
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const int variants = std::max(1, int(emoji.skinToneVariants.size()));
    // As many variants in a row as the screen takes, in whole fives when the
    // row must break (a grid of two people's tones reads as five by five).
    int perRow = variants;
    // 25 variants need 51 + 40 * 25 = 1051 pixels. On a screen 1000 wide the count drops to 24 / 5
    // * 5 = 20, which needs 851 and fits. From 5 down it drops by one, and it stops at 1 even if
    // that is too wide.
    while (perRow > 1 && rowWidth(perRow) > area.width())
        perRow = perRow > 5 ? (perRow - 1) / 5 * 5 : perRow - 1;
    layoutButtons(perRow);

    QPoint place(anchor.left(), anchor.bottom() + 1);
    if (place.y() + height() > area.bottom() + 1)
        place.setY(anchor.top() - height());
    // When the pop-up is larger than the area, the inner max() keeps the upper bound from falling
    // below the lower one, which std::clamp does not allow; the left or top edge then wins.
    place.setX(
        std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    place.setY(
        std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(place);
    show();
    // The keyboard starts on the emoji itself.
    if (const QList<HoverButton*> choices = buttons(); !choices.isEmpty())
        choices.first()->setFocus(Qt::PopupFocusReason);
}

void SkinTonePopup::mousePressEvent(QMouseEvent* event)
{
    if (isVisible() && !rect().contains(event->position().toPoint())) {
        const QPoint global = event->globalPosition().toPoint();
        // Closed before the signal, because the receiver may open the popover again for another
        // cell, and a later close() would shut that one.
        close();
        Q_EMIT pressedOutside(global, event->timestamp());
        return;
    }
    QWidget::mousePressEvent(event);
}

void SkinTonePopup::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // One pixel less each way, as drawRect() with a thin pen reaches one pixel past the given
    // width and height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
