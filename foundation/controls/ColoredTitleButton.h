#pragma once

#include <QColor>
#include <QPushButton>

// A button whose title is drawn in a chosen text colour (#444444 unless the
// layout says otherwise). The colour is applied when the button is made; a
// colour set later is only stored, and shows after the next styleTitle().
class ColoredTitleButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
public:
    explicit ColoredTitleButton(QWidget* parent = nullptr);
    explicit ColoredTitleButton(const QString& title, QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }

    // Draws the title in textColor from now on.
    virtual void styleTitle();
    // The colour the title is drawn in now.
    QColor titleColor() const;

private:
    QColor m_textColor;
};
