#include "clipmanager/panes/PlainClipList.h"

#include "clipmanager/content/CMContentActions.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipListModel.h"
#include "clipmanager/model/DataContainer.h"
#include "clipmanager/panes/RowColourDelegate.h"
#include "foundation/controls/ListAppearance.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "platform/core/NotificationCenter.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>

PlainClipList::PlainClipList(ClipManagerState& state, CMContentActions& actions,
                             NotificationCenter& notifications, QWidget* parent)
    : QListView(parent), m_state(state), m_actions(actions),
      m_model(new ClipListModel(&state.container(), this))
{
    setObjectName(QStringLiteral("ClipList"));
    setModel(m_model);
    setItemDelegate(
        new RowColourDelegate([this](const QModelIndex&) { return m_state.clipBgColor; }, this));
    applyListAppearance(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    setIconSize(QSize(CMClip::kThumbnailSide, CMClip::kThumbnailSide));
    setTextElideMode(Qt::ElideRight);
    setMinimumWidth(180);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    connect(&state, &ClipManagerState::changed, this, &PlainClipList::showSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PlainClipList::showSelection);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlainClipList::loadMoreIfAtEnd);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &PlainClipList::loadMoreIfAtEnd);
    notifications.addObserver(
        QString(NotificationName::SidebarToggle), this, [this](const Notification& notification) {
            if (notification.object != SidebarToggleMessage::SidebarToggleRight)
                return;
            m_state.toggleClipContent = !m_state.toggleClipContent;
            m_state.notify();
        });
    showSelection();
}

void PlainClipList::showSelection()
{
    // Moving the row here is no choice of the user's.
    const QScopedValueRollback<bool> following(m_following, true);
    const std::optional<CMClipset>& set = m_state.selectedClipset;
    m_model->setClipset(set ? set->createdDate : QDateTime());
    const int row =
        m_state.selectedRow.isValid() ? m_model->rowOfCreationDate(m_state.selectedRow) : -1;
    if (row >= 0) {
        const QModelIndex index = m_model->index(row);
        if (selectionModel()->currentIndex() != index)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
    viewport()->update();
}

void PlainClipList::rowChosen(const QModelIndex& current)
{
    if (m_following || !current.isValid())
        return;
    const CMClip* clip = m_model->clipAt(current.row());
    if (!clip || (m_state.selectedClip && m_state.selectedClip->uid == clip->uid))
        return;
    m_actions.changeSelectedClip(*clip);
    loadMoreIfAtEnd();
}

void PlainClipList::loadMoreIfAtEnd()
{
    if (m_loadingMore)
        return;
    const int index = m_state.selectedSetIndex();
    if (index < 0)
        return;
    const CMClipset& set = m_state.container().at(index);
    if (!set.loaded || !set.hasMoreClips() || set.clipList.isEmpty())
        return;
    // The last loaded row in view, or the list not yet filling the pane.
    const QModelIndex last = m_model->index(int(set.clipList.size()) - 1);
    if (!viewport()->rect().intersects(visualRect(last)))
        return;
    m_loadingMore = true;
    QPointer<PlainClipList> self(this);
    m_state.container().loadMoreClips(set, [self] {
        if (self)
            self->m_loadingMore = false;
    });
}
