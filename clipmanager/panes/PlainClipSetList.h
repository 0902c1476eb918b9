#pragma once

#include "foundation/controls/SearchableListView.h"

#include <functional>

class ClipManagerActions;
class ClipDropMove;
class ClipManagerState;
class ClipSetCommands;
class ClipSetListModel;
class QMenu;
class QMimeData;
class WrappingTextField;

// The list of the clip-set pane: the window's clip sets, each in its colour
// with its loaded-clip count, bound to the window's state. Choosing a row
// chooses the set and the row follows the selected set; a search text hides
// the rows whose names don't hold it. The hovered row of a set that can be
// renamed shows a pencil; a set in edit shows the inline name field. A clip
// of this window's list dropped on a row moves there; a row dragged out
// offers the set as a folder. Right-click (or Super+click) opens the set
// menu for the row under the pointer; the Menu key the current row's, under
// it, with its first item highlighted.
class PlainClipSetList : public SearchableListView {
    Q_OBJECT
public:
    PlainClipSetList(ClipManagerState& state, ClipManagerActions& actions,
                     ClipSetCommands& commands, ClipDropMove& drops, QWidget* parent = nullptr);
    ~PlainClipSetList() override;

    ClipSetListModel* clipSetModel() const { return m_model; }
    void setSearchText(const QString& text);
    QString searchText() const { return m_searchText; }
    // The row the pointer is over (the pencil's row); -1: none.
    int hoveredRow() const { return m_hoveredRow; }
    WrappingTextField* nameField() const { return m_nameField; }

    // The set menu for a row (-1: the selected set); the caller shows it.
    QMenu* makeMenu(int row, QWidget* parent);
    // The data a row dragged out of the window carries; unset: only the
    // window's own drops.
    std::function<QMimeData*(int row)> dragOutData;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelection();
    void rowChosen(const QModelIndex& current);
    void applySearch();
    void showNameField();
    void setHoveredRow(int row);

    ClipManagerState& m_state;
    ClipManagerActions& m_actions;
    ClipSetCommands& m_commands;
    ClipDropMove& m_drops;
    ClipSetListModel* m_model;
    WrappingTextField* m_nameField = nullptr;
    QString m_searchText;
    QString m_editedName;
    int m_editedRow = -1;
    int m_hoveredRow = -1;
    bool m_following = false;
};
