#pragma once

#include <QWidget>

#include <functional>

class ClipBoxView;
class ClipBrowserState;
class ClipBrowserView;

// The frameless window "Clip Browser" around the browser's view. It is
// moved by dragging its background. While it is open, an event filter on
// the application's windows follows the Super key (for the screen-edge
// trigger); the filter goes when the window closes. The arrow keys pressed
// in the window move the highlight and change the clip set; Return pastes
// the highlighted box's clip, the Menu key (or Shift+F10) opens its action
// menu, Escape closes the window.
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
    bool isFiltering() const { return m_filtering; }

Q_SIGNALS:
    // The window closed, whoever closed it.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The arrow keys: the highlight and the clip set.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ClipBoxView* highlightedBox() const;
    void installFilter();
    void removeFilter();

    ClipBrowserState& m_state;
    std::function<void(bool)> m_setKeyIsDown;
    ClipBrowserView* m_view = nullptr;
    bool m_filtering = false;
    bool m_closedOnce = false;
};
