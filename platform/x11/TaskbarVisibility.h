#pragma once

#include <QObject>

class QWindow;

// Whether the program's top-level windows show in the taskbar and the pager
// (EWMH _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER). The choice
// applies at once to every window there is, and to each window shown later
// before it is mapped, so a window's first showing already follows it.
// Off X11 it does nothing.
class TaskbarVisibility : public QObject {
    Q_OBJECT
public:
    explicit TaskbarVisibility(bool shown = true, QObject* parent = nullptr);
    ~TaskbarVisibility() override;

    void setShownInTaskbar(bool shown);
    bool isShownInTaskbar() const { return m_shown; }

    // Applies the choice to one window now (mapped or not).
    static void apply(QWindow* window, bool shown);
    // Whether the window's _NET_WM_STATE asks to skip the taskbar.
    static bool skipsTaskbar(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown;
};
