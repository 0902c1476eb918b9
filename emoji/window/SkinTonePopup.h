#pragma once

#include "emoji/model/Emoji.h"

#include <QPointer>
#include <QWidget>

class HoverButton;

// The skin-tone popover: a frameless pop-up under an emoji of the grid with
// a button for the emoji itself, a separator and a button for each of its
// variants in table order. It closes on a click outside it. It stays on the
// screen: moved aside or above the cell, and its variants wrapped into rows
// when one row is wider than the screen.
class SkinTonePopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 38; // side of a button
    static constexpr int kSpace = 2; // gap around a button
    static constexpr int kPitch = kSize + kSpace;
    static constexpr int kSeparatorX = 42;
    static constexpr int kSeparatorWidth = 5;
    static constexpr int kFirstVariantX = 49;
    static constexpr int kRowHeight = kSize + 2 * kSpace;

    explicit SkinTonePopup(QWidget* parent = nullptr);

    // Rebuilds the buttons for the emoji and shows the popover under the
    // anchor (in global coordinates), within the screen's available area.
    void showForEmoji(const Emoji& emoji, const QRect& anchor);
    const Emoji& emoji() const { return m_emoji; }
    // The anchor it was last shown for.
    QRect anchor() const { return m_anchor; }
    QList<HoverButton*> buttons() const;

    // The width of one row for n variants: 51 + 40 n.
    static int rowWidth(int variants) { return kFirstVariantX + kPitch * variants + kSpace; }

Q_SIGNALS:
    void picked(const Emoji& emoji);
    // A press outside closed the popover (the press goes no further).
    void pressedOutside(const QPoint& globalPoint, quint64 timestamp);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutButtons(int perRow);

    Emoji m_emoji;
    QRect m_anchor;
};
