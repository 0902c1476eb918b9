#pragma once

#include <QMainWindow>

class QAction;
class QToolButton;
class SwitchToolButton;

// A clip manager window: the clip manager's content under a toolbar with the
// sidebar and dictation buttons, which Tab reaches first. Ctrl+W (and
// Ctrl+Alt+W) closes it.
class ClipManagerWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Clip Manager";
    static constexpr const char* kToolbarIdentifier = "SidebarToolbar";

    explicit ClipManagerWindow(const QSize& contentSize, QWidget* parent = nullptr);
    ~ClipManagerWindow() override;

    QAction* sidebarAction() const { return m_sidebar; }
    // The sidebar button, pressed while the clip sets show.
    QToolButton* sidebarButton() const;
    void showSidebarShown(bool shown);
    QAction* dictationAction() const { return m_dictation; }
    // Shows the dictation button as idle or recording.
    void setDictationRunning(bool running);

Q_SIGNALS:
    // The window is closing (by its close button, Ctrl+W or the program).
    void windowClosing(ClipManagerWindow* window);
    void sidebarTriggered(ClipManagerWindow* window);
    void dictationTriggered(ClipManagerWindow* window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* m_sidebar = nullptr;
    SwitchToolButton* m_sidebarButton = nullptr;
    QAction* m_dictation = nullptr;
    bool m_closing = false;
};
