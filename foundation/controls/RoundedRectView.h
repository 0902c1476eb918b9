#pragma once

#include <QColor>
#include <QWidget>

// A view that paints a rounded rectangle with a fill colour and an outline of
// chosen width and colour; the outline lies wholly inside the bounds.
class RoundedRectView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit RoundedRectView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    // The rectangle the outline is stroked along: inset by half the border
    // width on every side.
    QRectF outlineRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor{Qt::transparent};
    QColor m_borderColor{Qt::transparent};
    qreal m_borderWidth = 0;
    qreal m_cornerRadius = 0;
};
