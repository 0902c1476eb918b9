#pragma once

#include <QWidget>

#include <functional>

class ClipListCommands;
class ClipManagerState;
class GuiUpdateRequests;
class PlainClipList;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class SpokenNotice;
class SwitchToolButton;

// The clip list pane, the window's middle column: "Search in clips" and the
// sort button (not for History; a click opens its menu at the pointer, Space
// under the button with its first item highlighted) over the list of the selected set's clips,
// the progress row while a page loads, and the footer (sidebar switch,
// "+", "Clip", "−", "Tessarine AI", detail switch). It carries out the
// clip list commands "New Clip" and "Delete" in the window in front.
class ClipListPane : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The window's sidebar on or off.
        std::function<void()> toggleSidebar;
        // The window's detail column on or off.
        std::function<void()> toggleDetail;
        std::function<void()> showAIWindow;
        // The sort menu's choice ("SortAlphabetically", ...).
        std::function<void(const QString&)> sortBy;
    };

    ClipListPane(PlainClipList* list, ClipManagerState& state, ClipListCommands& commands,
                 GuiUpdateRequests& guiUpdates, Hooks hooks, QWidget* parent = nullptr);
    ~ClipListPane() override;

    PlainClipList* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* sortButton() const { return m_sort; }
    QLabel* progressRow() const { return m_progress; }
    QToolButton* newButton() const { return m_new; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* aiButton() const { return m_ai; }

    // The sidebar switch shows whether the window's sidebar shows.
    void showSidebarShown(bool shown);

    // The sort menu; the caller shows it.
    QMenu* makeSortMenu(QWidget* parent);
    // Whether commands that reach every window act in this one: it is the
    // window in front (or the only way to tell: no window is).
    bool actsOnBroadcast() const;

protected:
    // Tells a click of the sort button from a key press.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    // Deletes the selected clip; a screen reader hears which went and which
    // is chosen now.
    void deleteClip();

    PlainClipList* m_list;
    ClipManagerState& m_state;
    ClipListCommands& m_commands;
    GuiUpdateRequests& m_guiUpdates;
    Hooks m_hooks;
    QLineEdit* m_search;
    QToolButton* m_sort;
    QLabel* m_progress;
    SwitchToolButton* m_left;
    QToolButton* m_new;
    QToolButton* m_delete;
    QToolButton* m_ai;
    SwitchToolButton* m_right;
    SpokenNotice* m_deleted = nullptr;
    // The sort button's last press was the pointer's: its menu opens at the
    // pointer; else under the button with its first item highlighted.
    bool m_sortClicked = false;
};
