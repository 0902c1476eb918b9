#pragma once

#include <QListView>

class CMContentActions;
class ClipListModel;
class ClipManagerState;
class NotificationCenter;

// The clip list pane's stand-in: a plain list of the selected set's loaded
// clips on the window's row colour, bound to the window's state. Choosing a
// row chooses the clip; the row follows the selected clip; reaching the
// last row loads the next page; "SidebarToggle" with "SidebarToggleRight"
// switches the detail column.
class PlainClipList : public QListView {
    Q_OBJECT
public:
    PlainClipList(ClipManagerState& state, CMContentActions& actions,
                  NotificationCenter& notifications, QWidget* parent = nullptr);

    ClipListModel* clipModel() const { return m_model; }
    bool isLoadingMore() const { return m_loadingMore; }
    // Loads the next page when the last loaded row is in view.
    void loadMoreIfAtEnd();

private:
    void showSelection();
    void rowChosen(const QModelIndex& current);

    ClipManagerState& m_state;
    CMContentActions& m_actions;
    ClipListModel* m_model;
    bool m_following = false;
    bool m_loadingMore = false;
};
