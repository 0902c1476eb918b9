/*
 * Shows the clip sets as a plain coloured list tied both ways to the window's state. The user's
 * moves go through rowChosen to the actions, while state changes and model resets move the row
 * through showSelection. Row numbers serve as container indexes throughout.
 */
#include "clipmanager/panes/PlainClipsetList.h"

#include "clipmanager/content/CMContentActions.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipsetListModel.h"
#include "clipmanager/model/DataContainer.h"
#include "clipmanager/panes/RowColourDelegate.h"
#include "foundation/controls/ListAppearance.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>

PlainClipsetList::PlainClipsetList(ClipManagerState& state, CMContentActions& actions,
                                   QWidget* parent)
    : QListView(parent), m_state(state), m_actions(actions),
      m_model(new ClipsetListModel(&state.container(), this))
{
    setObjectName(QStringLiteral("ClipsetList"));
    setModel(m_model);
    // The colour is read from the model at each paint, so the list keeps no copy that could go
    // stale.
    setItemDelegate(new RowColourDelegate(
        [this](const QModelIndex& index) {
            return index.data(ClipsetListModel::ColourRole).value<QColor>();
        },
        this));
    applyListAppearance(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setMinimumWidth(150);
    // Must follow setModel, which replaces the selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    connect(&state, &ClipManagerState::changed, this, &PlainClipsetList::showSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PlainClipsetList::showSelection);
    showSelection();
}

// A negative index means that no set is selected, and the highlight is then cleared.
void PlainClipsetList::showSelection()
{
    // Moving the row here is no choice of the user's.
    const QScopedValueRollback<bool> following(m_following, true);
    const int row = m_state.selectedSetIndex();
    if (row >= 0)
        selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
}

// m_following stops the echo: selecting row 2 from the state fires currentChanged, which must not
// request set 2 again.
void PlainClipsetList::rowChosen(const QModelIndex& current)
{
    if (m_following || !current.isValid())
        return;
    const DataContainer& container = m_state.container();
    if (current.row() >= container.count())
        return;
    if (m_state.selectedSetIndex() == current.row())
        return;
    m_actions.changeSelectedClipset(container.at(current.row()));
}
