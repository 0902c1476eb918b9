#pragma once

#include <QColor>
#include <QWidget>

// A view filled with a two-stop linear gradient at an angle, with rounded
// corners of 10 points. Setters only store their value; the next repaint
// shows it.
class GradientView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
    Q_PROPERTY(double startPosition READ startPosition WRITE setStartPosition)
    Q_PROPERTY(double endPosition READ endPosition WRITE setEndPosition)
public:
    explicit GradientView(QWidget* parent = nullptr);

    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor& color) { m_startColor = color; }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor& color) { m_endColor = color; }
    // Degrees counter-clockwise; 0 runs from left to right, 90 from bottom to top.
    double rotation() const { return m_rotation; }
    void setRotation(double degrees) { m_rotation = degrees; }
    double startPosition() const { return m_startPosition; }
    void setStartPosition(double position) { m_startPosition = position; }
    double endPosition() const { return m_endPosition; }
    void setEndPosition(double position) { m_endPosition = position; }

    static constexpr qreal kCornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_startColor = QColor::fromRgbF(1, 1, 1, 1);
    QColor m_endColor = QColor::fromRgbF(0.5f, 0.17f, 0.93f, 0.86f);
    double m_rotation = 0;
    double m_startPosition = 0;
    double m_endPosition = 1.0;
};
