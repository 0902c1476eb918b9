#pragma once

#include "emoji/model/Emoji.h"

#include <QAbstractButton>

// A button of the skin-tone popover: one emoji in colour, its background
// filled with the selection colour while the mouse is over it or it has the
// keyboard. A click (or Space, or Return) picks its emoji; a screen reader
// names it by the emoji's name.
class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kGlyphPixelSize = 29;

    HoverButton(const QRect& frame, const Emoji& emoji, QWidget* parent = nullptr);

    const Emoji& emoji() const { return m_emoji; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const Emoji& emoji);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Emoji m_emoji;
    bool m_hovered = false;
};
