#pragma once

#include <QPointF>
#include <QWidget>

#include <optional>

class QTimer;

// While the user changes the clip menus' width, a small rounded window hangs
// below the tray icon and shows how wide a clip menu will be. It closes
// itself a quarter of a second after the last change: every showWindow()
// restarts the count. It never takes the focus.
class MenuWidthPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr float kDefaultWidth = 290.0f;
    static constexpr int kHeight = 112;
    static constexpr int kCloseIntervalMs = 250;
    // How far the preview reaches right of its anchor.
    static constexpr qreal kRightOfAnchor = 30.0;

    explicit MenuWidthPreview(QWidget* parent = nullptr);
    ~MenuWidthPreview() override;

    // The width to show and the anchor (the tray icon's bottom-left corner);
    // the defaults are 290 and (0, 0).
    std::optional<float> winWidth;
    std::optional<QPointF> point;

    // Shows (or moves and resizes) the preview: its top edge on the
    // anchor's height, its right edge 30 right of it, kept on the screen.
    void showWindow();
    // The timer's tick: closes a visible preview. Either way the timer stops.
    void closeWindow();

    QTimer* autoCheckTimer() const { return m_autoCheckTimer; }
    // Where showWindow() puts the preview, before it is kept on the screen.
    static QRect frameFor(float width, QPointF anchor, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_autoCheckTimer = nullptr;
};
