#pragma once

#include <QColor>
#include <QPushButton>

// A push button that paints its own rounded background (another colour while
// pressed) and its title in a colour of its own. Setters only store their
// value; the next repaint shows it.
class PaintedButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor forColor READ forColor WRITE setForColor)
    Q_PROPERTY(QColor highlightedColor READ highlightedColor WRITE setHighlightedColor)
    Q_PROPERTY(double cornorRadius READ cornorRadius WRITE setCornorRadius)
public:
    explicit PaintedButton(QWidget* parent = nullptr);
    explicit PaintedButton(const QString& title, QWidget* parent = nullptr);

    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& color) { m_bgColor = color; }
    QColor forColor() const { return m_forColor; }
    void setForColor(const QColor& color) { m_forColor = color; }
    QColor highlightedColor() const { return m_highlightedColor; }
    void setHighlightedColor(const QColor& color) { m_highlightedColor = color; }
    double cornorRadius() const { return m_cornorRadius; }
    void setCornorRadius(double radius) { m_cornorRadius = radius; }

    // The background shown now: the highlighted colour while pressed.
    QColor currentBackgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_bgColor{175, 82, 222}; // the system purple
    QColor m_forColor{Qt::white};
    QColor m_highlightedColor{255, 204, 0}; // the system yellow
    double m_cornorRadius = 8.0;
};
