#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class ClipBoxView;
class ClipBrowserState;
class ClipBrowserView;

// The frameless window "Clip Browser" around the browser's view: a utility
// window, which a tiling window manager (i3) floats where it is put instead
// of tiling it. It is moved by dragging its background. While it is open,
// an event filter on the application's windows follows the Super key (for
// the screen-edge trigger); the filter goes when the window closes. The
// arrow keys pressed in the window move the highlight and change the clip
// set; Return pastes the highlighted box's clip, the Menu key (or Shift+F10)
// opens its action menu, Escape (or Ctrl+W) closes the window.
class ClipBrowserWindow : public QWidget {
    Q_OBJECT
public:
    ClipBrowserWindow(ClipBrowserState& state, std::function<void(bool)> setKeyIsDown,
                      QWidget* parent = nullptr);
    ~ClipBrowserWindow() override;

    void setView(ClipBrowserView* view);
    ClipBrowserView* view() const { return m_view; }

    // In front of other windows or not ("CBShowFrontmost").
    void setFrontmost(bool frontmost);
    // Puts the window's outer corner and size at `frame` (a window manager
    // that honours only the outer corner of a window at the screen's edge,
    // as fluxbox does, puts it there too). A window manager that moves it
    // elsewhere as it maps it (i3 shifts a floating window by the title bar
    // it would have drawn) is asked again, twice at most; a move of the
    // user's ends that.
    void place(const QRect& frame);
    bool isFiltering() const { return m_filtering; }

Q_SIGNALS:
    // The window closed, whoever closed it.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The arrow keys: the highlight and the clip set.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ClipBoxView* highlightedBox() const;
    void installFilter();
    void removeFilter();
    void applyPlacement();
    void placementMayHaveChanged();
    void placeAgainIfMoved();

    ClipBrowserState& m_state;
    std::function<void(bool)> m_setKeyIsDown;
    ClipBrowserView* m_view = nullptr;
    bool m_filtering = false;
    bool m_closedOnce = false;
    // Where place() put the window, while the window manager may still move
    // it elsewhere.
    std::optional<QRect> m_placement;
    int m_placedAgain = 0;
    QElapsedTimer m_placedAt;
    QTimer m_placementCheck;
};
