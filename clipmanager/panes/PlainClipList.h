#pragma once

#include "foundation/controls/SearchableListView.h"

#include <QDateTime>

#include <functional>

class ClipManagerActions;
class ClipDropMove;
class ClipListCommands;
class ClipListModel;
class ClipManagerState;
class QMenu;
class QMimeData;
struct ManagerClip;

// The list of the clip list pane: the selected set's loaded clips on the
// window's row colour, bound to the window's state. Choosing a row chooses
// the clip; the row follows the selected clip; a search text loads every
// clip of the set still to load and hides the clips that don't hold it;
// reaching the last loaded row loads the next page. A row dragged onto a
// clip-set row moves the clip; dragged out of the window it offers one
// representation of the clip. The Menu key opens the selected clip's menu
// under its row, its first item highlighted.
class PlainClipList : public SearchableListView {
    Q_OBJECT
public:
    PlainClipList(ClipManagerState& state, ClipManagerActions& actions, ClipListCommands& commands,
                  ClipDropMove& drops, QWidget* parent = nullptr);

    // The pause before a page is asked for and before the progress row goes.
    static constexpr int kLoadPauseMs = 500;

    ClipListModel* clipModel() const { return m_model; }
    bool isLoadingMore() const { return m_loadingMore; }
    // Loads the next page when the last loaded row is in view.
    void loadMoreIfAtEnd();
    void setSearchText(const QString& text);
    QString searchText() const { return m_searchText; }
    // "New Clip" in the selected set. The clip then chosen stays listed
    // while the search is what it was, even when the search doesn't find
    // it: the user is about to edit it.
    void newClip();

    // The data a drag of the clip carries: this window's mark and one
    // representation for other programs (RTF, plain text, a PNG picture or
    // a URL list).
    QMimeData* dragData(const ManagerClip& clip) const;
    // The row menu for the clip at that row, named after it: "New Clip",
    // "Delete" and the clip's actions (addActions, when set, appends them).
    QMenu* makeMenu(int row, QWidget* parent);
    std::function<void(const ManagerClip&, QMenu*)> addActions;

Q_SIGNALS:
    void loadingChanged(bool loading);
    // "New Clip" made a clip in the named set.
    void newClipMade(const QString& setName);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void showSelection();
    void rowChosen(const QModelIndex& current);
    void applySearch();
    // While there is a search text, every clip of the selected set is
    // loaded: the search covers them all, not the pages scrolled to.
    void loadWholeSetForSearch();
    void setLoading(bool loading);

    ClipManagerState& m_state;
    ClipManagerActions& m_actions;
    ClipListCommands& m_commands;
    ClipDropMove& m_drops;
    ClipListModel* m_model;
    QString m_searchText;
    // The creation date of the clip "New Clip" chose, listed whatever the
    // search until the search changes; invalid: none.
    QDateTime m_newClipShown;
    bool m_following = false;
    bool m_loadingMore = false;
};
