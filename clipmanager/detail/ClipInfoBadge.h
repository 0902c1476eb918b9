#pragma once

#include <QAbstractButton>
#include <QPainterPath>
#include <QStringList>

class QVariantAnimation;

// The clip-information badge at the bottom of the detail column: its lines
// in blue on a white rounded box with a dashed blue outline, one line for
// most clips, two or three for a picture. It grows to 1.1 times its size
// while pressed (a 0.1-second ease in and out); a click, or Space while it
// has the keyboard, reports tapped(). A screen reader reads it as a button
// named by its lines; Tab reaches it, and a frame shows it has the
// keyboard. The widget is shaped to the box and its frame: what lies under
// it shows around them also when the badge has a native window of its own
// (a viewer with a native window beside it makes its siblings native),
// where a see-through background would keep whatever was last on screen.
class ClipInfoBadge : public QAbstractButton {
    Q_OBJECT
public:
    // Room around the box for it to grow into.
    static constexpr int kGrowMargin = 12;

    explicit ClipInfoBadge(QWidget* parent = nullptr);

    void setLines(const QStringList& lines, bool imageVariant);
    QStringList lines() const { return m_lines; }
    bool isImageVariant() const { return m_image; }
    // Drawn 1.1 times as large (the tap's feedback).
    void setGrown(bool grown);
    double scale() const { return m_scale; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Only the box answers the pointer, not the room around it.
    bool hitButton(const QPoint& pos) const override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRectF boxRect() const;
    // The box as drawn now, at its scale.
    QPainterPath drawnBox() const;
    void shapeToBox();

    QStringList m_lines;
    bool m_image = false;
    bool m_grown = false;
    double m_scale = 1.0;
    QVariantAnimation* m_animation;
};
