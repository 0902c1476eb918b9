#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

// A push button that draws itself: a rounded background with a shadow and a
// centred title, in two appearances, normal and active, chosen by the
// button's on/off state. A press turns the state over and animates the
// colours to the other appearance (0.2 s towards active, 0.1 s back); the
// release over the button turns it back and emits clicked(); leaving the
// button while pressed turns it back and cancels the press. A disabled button
// is drawn at 60 % opacity and ignores the mouse.
//
// The style values are properties that window layouts set by name. A setter
// applies its value at once, without animation; the "active" values show only
// while the state is on (-1 shadow values and an unset active shadow colour
// mean: use the normal value).
class ToggleButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor activeTextColor READ activeTextColor WRITE setActiveTextColor)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(bool hasContinuousCorners READ hasContinuousCorners WRITE setHasContinuousCorners)
    Q_PROPERTY(QColor activeBorderColor READ activeBorderColor WRITE setActiveBorderColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(
        QColor activeBackgroundColor READ activeBackgroundColor WRITE setActiveBackgroundColor)
    Q_PROPERTY(double shadowRadius READ shadowRadius WRITE setShadowRadius)
    Q_PROPERTY(double activeShadowRadius READ activeShadowRadius WRITE setActiveShadowRadius)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity WRITE setShadowOpacity)
    Q_PROPERTY(double activeShadowOpacity READ activeShadowOpacity WRITE setActiveShadowOpacity)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(QColor activeShadowColor READ activeShadowColor WRITE setActiveShadowColor)
public:
    static constexpr int Off = 0;
    static constexpr int On = 1;
    static constexpr int kActivateMs = 200;
    static constexpr int kDeactivateMs = 100;
    static constexpr double kDisabledAlpha = 0.6;

    explicit ToggleButton(QWidget* parent = nullptr);
    explicit ToggleButton(const QString& title, QWidget* parent = nullptr);
    ~ToggleButton() override;

    // The on/off state (On is 1; anything else counts as off).
    int state() const { return m_state; }
    void setState(int state);

    void setTitle(const QString& title);
    QString title() const { return text(); }
    void setTitleFont(const QFont& font);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool hasContinuousCorners() const { return m_hasContinuousCorners; }
    void setHasContinuousCorners(bool continuous);
    QColor activeBorderColor() const { return m_activeBorderColor; }
    void setActiveBorderColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor activeBackgroundColor() const { return m_activeBackgroundColor; }
    void setActiveBackgroundColor(const QColor& color);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    double activeShadowRadius() const { return m_activeShadowRadius; }
    void setActiveShadowRadius(double radius);
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    double activeShadowOpacity() const { return m_activeShadowOpacity; }
    void setActiveShadowOpacity(double opacity);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    // An invalid colour means: unset.
    QColor activeShadowColor() const { return m_activeShadowColor; }
    void setActiveShadowColor(const QColor& color);

    // Whether a press that began on this button is being tracked.
    bool isMouseDown() const { return m_isMouseDown; }

    // What is drawn now (the animated values).
    QColor displayedBackgroundColor() const { return m_shownBackground; }
    QColor displayedTextColor() const { return m_shownText; }
    QColor displayedShadowColor() const { return m_shownShadow; }
    QColor displayedBorderColor() const { return m_shownBorder; }
    double displayedCornerRadius() const { return m_shownCornerRadius; }
    double displayedShadowRadius() const { return m_shownShadowRadius; }
    double displayedShadowOpacity() const { return m_shownShadowOpacity; }
    double alphaValue() const { return isEnabled() ? 1.0 : kDisabledAlpha; }
    // Where the title is drawn: its measured size, centred (origin rounded).
    QRectF titleRect() const;
    bool isAnimating() const;

    // Animates the colours to the appearance of the current state.
    void animateToState();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void configureLayers();
    void invertState();
    void mouseExited();
    void mouseEntered();
    void applyShadow();
    void animateColor(QPointer<QVariantAnimation>& animation, QColor& shown, const QColor& target,
                      int durationMs);
    bool isOn() const { return m_state == On; }

    int m_state = Off;
    bool m_isMouseDown = false;
    bool m_pointerInside = false;

    QColor m_textColor;
    QColor m_activeTextColor;
    double m_cornerRadius = 0;
    bool m_hasContinuousCorners = true;
    QColor m_activeBorderColor{Qt::transparent};
    QColor m_backgroundColor{Qt::transparent};
    QColor m_activeBackgroundColor{Qt::transparent};
    double m_shadowRadius = 0;
    double m_activeShadowRadius = -1;
    double m_shadowOpacity = 0;
    double m_activeShadowOpacity = -1;
    QColor m_shadowColor{Qt::transparent};
    QColor m_activeShadowColor;

    QColor m_shownBackground;
    QColor m_shownText;
    QColor m_shownShadow;
    QColor m_shownBorder{Qt::transparent};
    double m_shownCornerRadius = 0;
    double m_shownShadowRadius = 0;
    double m_shownShadowOpacity = 0;

    QPointer<QVariantAnimation> m_backgroundAnimation;
    QPointer<QVariantAnimation> m_textAnimation;
    QPointer<QVariantAnimation> m_shadowAnimation;
    QGraphicsDropShadowEffect* m_shadowEffect = nullptr;
};
