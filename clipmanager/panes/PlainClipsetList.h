#pragma once

#include <QListView>

class CMContentActions;
class ClipManagerState;
class ClipsetListModel;

// The clip-set pane's stand-in: a plain list of the window's clip sets,
// each in its colour, bound to the window's state. Choosing a row chooses
// the set; the row follows the selected set.
class PlainClipsetList : public QListView {
    Q_OBJECT
public:
    PlainClipsetList(ClipManagerState& state, CMContentActions& actions, QWidget* parent = nullptr);

    ClipsetListModel* clipsetModel() const { return m_model; }

private:
    void showSelection();
    void rowChosen(const QModelIndex& current);

    ClipManagerState& m_state;
    CMContentActions& m_actions;
    ClipsetListModel* m_model;
    bool m_following = false;
};
