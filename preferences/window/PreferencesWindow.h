#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class PreferencesPane;
class PreferencesToolBar;
class QVBoxLayout;
class QWidget;
class DesktopApplications;

// The preferences window: a strip of ten pane buttons along the top and the
// selected pane below it. Each pane comes from a factory that the composition
// root registers for its index (PrefsPane); a slot without one has its
// button disabled. A pane is made the first time it is selected and kept;
// every selection shows it anew (it reads its settings again) and resizes
// the window to it, keeping the window's top and left edges where they are.
//
// The keyboard reaches the strip of pane buttons with Tab and moves along it
// with the arrow keys (PreferencesToolBar); Ctrl+Tab and Ctrl+Page Down,
// Ctrl+Shift+Tab and Ctrl+Page Up step through the panes from anywhere in
// the window.
//
// Escape and Ctrl+W close the window, as they close a dialog (a shortcut
// recorder that is recording keeps its Escape).
//
// The window is made when first needed, shows on every desktop, and shows
// System the first time (or the first pane there is). Closing it commits the
// field being edited, hides it (the next opening shows the same pane) and
// gives the focus back to the application that was in front before.
class PreferencesWindow : public QObject {
    Q_OBJECT
public:
    using PaneFactory = std::function<PreferencesPane*()>;

    // workspace may be null (no focus to give back).
    explicit PreferencesWindow(DesktopApplications* desktopApps, QObject* parent = nullptr);
    ~PreferencesWindow() override;

    void setPaneFactory(int index, PaneFactory factory);
    bool hasPane(int index) const;

    // The window, made (and its first pane selected) on the first call.
    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    bool isVisible() const;

    // Brings the window to the front on the pane selected last.
    void showWindow();
    // Selects the pane (a pressed toolbar button). An empty slot or an index
    // outside the toolbar changes nothing.
    void toolBarItemTapped(int index);
    // Selects the pane `steps` panes after the selected one among those
    // there are (before it when negative), going round at either end, with
    // the keyboard on its button: Ctrl+Tab, Ctrl+Page Down and the others.
    void stepPane(int steps);
    // Shows the window on that pane and, when tab is 0 or more, on that tab
    // of the pane; a pane that isn't there shows the window as it was, with
    // one console line.
    void showPane(int index, int tab = -1);
    void closeWindow();

    int selectedPane() const { return m_selected; }
    // The pane, made now when it wasn't yet; null for an empty slot.
    PreferencesPane* pane(int index);
    PreferencesToolBar* toolBar() const { return m_toolBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void windowClosing();

    DesktopApplications* m_desktopApps;
    std::array<PaneFactory, 10> m_factories;
    std::array<QPointer<PreferencesPane>, 10> m_panes;
    QWidget* m_window = nullptr;
    PreferencesToolBar* m_toolBar = nullptr;
    QVBoxLayout* m_layout = nullptr;
    int m_selected = -1;
};
