/*
 * Lists the clips of the selected set, filters them by the search text, loads further pages as the
 * end comes into view, and offers drags and menus. The state decides what is selected: its changed
 * signal leads to showSelection, which moves the list to match, while a row picked by the user
 * goes the other way, through rowChosen to the actions. The m_following flag keeps these two paths
 * from feeding each other. Paging and searching share the container, and after a load the state is
 * given the container's set again.
 */
#include "clipmanager/panes/PlainClipList.h"

#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipListModel.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/panes/ClipDropMove.h"
#include "clipmanager/panes/ClipListCommands.h"
#include "clipmanager/panes/ClipRowDelegate.h"
#include "clipmanager/panes/KeyboardMenu.h"
#include "clipmanager/panes/PaneSearch.h"
#include "foundation/controls/ListAppearance.h"
#include "foundation/vocabulary/ClipboardTypes.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

PlainClipList::PlainClipList(ClipManagerState& state, ClipManagerActions& actions,
                             ClipListCommands& commands, ClipDropMove& drops, QWidget* parent)
    : SearchableListView(parent), m_state(state), m_actions(actions), m_commands(commands),
      m_drops(drops), m_model(new ClipListModel(&state.container(), this))
{
    setObjectName(QStringLiteral("ClipList"));
    setAccessibleName(QStringLiteral("Clips"));
    setModel(m_model);
    setItemDelegate(new ClipRowDelegate(
        {[this] { return m_state.rowColour(); }, [this] { return m_state.selectedRow(); }}, this));
    applyListAppearance(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    setIconSize(QSize(ManagerClip::kThumbnailSide, ManagerClip::kThumbnailSide));
    setTextElideMode(Qt::ElideRight);
    setMinimumWidth(280);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    connect(&state, &ClipManagerState::changed, this, &PlainClipList::showSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PlainClipList::showSelection);
    // Rows that arrive later start out visible, and changed clips may match differently, so both
    // run the search again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PlainClipList::applySearch);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PlainClipList::applySearch);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlainClipList::loadMoreIfAtEnd);
    // A list too short to scroll never changes its scroll value; the range signal covers rows
    // added or a view resized.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &PlainClipList::loadMoreIfAtEnd);
    showSelection();
}

// Brings the view in line with the state, in this order: the set, the clips the search needs, the
// hidden rows, then the row. The row is looked up last, because loading can add the clip being
// looked for.
void PlainClipList::showSelection()
{
    // Moving the row here is no choice of the user's.
    const QScopedValueRollback<bool> following(m_following, true);
    const std::optional<ManagerClipSet>& set = m_state.selectedClipSet();
    m_model->setClipSet(set ? set->createdDate : QDateTime());
    loadWholeSetForSearch();
    applySearch();
    const int row =
        m_state.selectedRow().isValid() ? m_model->rowOfCreationDate(m_state.selectedRow()) : -1;
    if (row >= 0) {
        const QModelIndex index = m_model->index(row);
        if (selectionModel()->currentIndex() != index)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
    // The delegate reads the row colour and the selected row from the state, and the model does
    // not announce those changes, so the repaint is asked for here.
    viewport()->update();
}

// Passes on a row the user moved to. Moves made by showSelection are ignored, and so is the clip
// that is already selected, compared by uid.
void PlainClipList::rowChosen(const QModelIndex& current)
{
    if (m_following || !current.isValid())
        return;
    const ManagerClip* clip = m_model->clipAt(current.row());
    if (!clip || (m_state.selectedClip() && m_state.selectedClip()->uid == clip->uid))
        return;
    m_actions.changeSelectedClip(*clip);
    loadMoreIfAtEnd();
}

void PlainClipList::setSearchText(const QString& text)
{
    // A different text ends the new clip's exemption from the search; the same text sent again
    // keeps it.
    if (text != m_searchText)
        m_newClipShown = QDateTime();
    m_searchText = text;
    loadWholeSetForSearch();
    applySearch();
    // Hiding rows can bring the last loaded row into view without any scrolling.
    loadMoreIfAtEnd();
}

void PlainClipList::newClip()
{
    if (!m_commands.createClip(QStringLiteral("New Clip")))
        return;
    if (m_state.selectedClip()) {
        // Its creation date is noted before showSelection runs the search, so the new clip stays
        // visible even when "New Clip" does not match the text.
        m_newClipShown = m_state.selectedClip()->creationDate;
        showSelection();
    }
    if (m_state.selectedClipSet())
        Q_EMIT newClipMade(m_state.selectedClipSet()->clipSetName);
}

// The search sees loaded clips only, so a text needs the whole set in memory. Without a text,
// paging is left to loadMoreIfAtEnd; a set already complete is not loaded again.
void PlainClipList::loadWholeSetForSearch()
{
    if (m_searchText.isEmpty())
        return;
    const int index = m_state.selectedSetIndex();
    ClipManagerModel& container = m_state.container();
    if (index < 0 || (container.at(index).loaded && !container.at(index).hasMoreClips()))
        return;
    container.loadAllClips(index);
    // The state holds the set as the model has it now.
    m_state.setSelectedClipSet(container.at(index));
}

void PlainClipList::applySearch()
{
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        const ManagerClip* clip = m_model->clipAt(row);
        // A row is hidden when its clip fails the search and is not the one just made. A row
        // without a clip stays visible.
        const bool hidden = clip && !clipMatchesSearch(*clip, m_searchText) &&
                            !(m_newClipShown.isValid() && clip->creationDate == m_newClipShown);
        // Rows already in the right state are skipped, sparing the view needless layout work.
        if (isRowHidden(row) != hidden)
            setRowHidden(row, hidden);
    }
}

// The flag does two jobs: it bars a second load while one runs, and its changes are announced.
// Setting the same value again sends no signal.
void PlainClipList::setLoading(bool loading)
{
    if (m_loadingMore == loading)
        return;
    m_loadingMore = loading;
    Q_EMIT loadingChanged(loading);
}

// Loads one page when the last loaded row is in view, then checks again, so pages follow until the
// view is filled or the set has no more clips. The flag stays set from the first pause to the end
// of the second.
void PlainClipList::loadMoreIfAtEnd()
{
    if (m_loadingMore)
        return;
    const int index = m_state.selectedSetIndex();
    if (index < 0)
        return;
    const ManagerClipSet& set = m_state.container().at(index);
    if (!set.loaded || !set.hasMoreClips() || set.clipList.isEmpty())
        return;
    // The last loaded row in view (a row the search hides is never in view).
    const int lastRow = int(set.clipList.size()) - 1;
    if (isRowHidden(lastRow))
        return;
    const QModelIndex last = m_model->index(lastRow);
    if (!viewport()->rect().intersects(visualRect(last)))
        return;
    setLoading(true);
    // The date is kept instead of the index, since sets may be added, removed or moved during the
    // pause; the index is looked up anew when the timer fires.
    const QDateTime setDate = set.createdDate;
    // The timers die with the widget, but the done callback is handed to the container and could
    // be called later, so it checks this pointer first.
    QPointer<PlainClipList> self(this);
    QTimer::singleShot(kLoadPauseMs, this, [this, self, setDate] {
        const int again = m_state.container().indexOfCreatedDate(setDate);
        auto done = [self] {
            if (!self)
                return;
            if (const int i = self->m_state.selectedSetIndex(); i >= 0)
                self->m_state.setSelectedClipSet(self->m_state.container().at(i));
            QTimer::singleShot(kLoadPauseMs, self, [self] {
                // Cleared before the next check, which would otherwise return at once.
                self->setLoading(false);
                self->loadMoreIfAtEnd();
            });
        };
        // The set has gone in the meantime. done still has to run, or the flag would stay set and
        // no further page would load.
        if (again < 0) {
            done();
            return;
        }
        m_state.container().loadMoreClips(m_state.container().at(again), done);
    });
}

// The caller takes ownership of the result. The clip's store id is marked first, so the data
// carries it even when the clip has no dictionary to read.
QMimeData* PlainClipList::dragData(const ManagerClip& clip) const
{
    auto* data = new QMimeData;
    m_drops.markDrag(*data, clip.storeId);
    // A picture listed by its thumbnail has its data read now.
    const std::optional<ClipDictionary> stored = clip.dictionary();
    if (!stored)
        return data;
    const ClipDictionary& dict = *stored;
    const QString category = clip.category.value_or(QString());
    // One format is offered, the first that fits: a clip with both RTF and plain text goes out as
    // RTF.
    if (dict.contains(QString(ClipboardType::RTF))) {
        data->setData(QStringLiteral("text/rtf"), dict.value(QString(ClipboardType::RTF)));
    } else if (dict.contains(QString(ClipboardType::String))) {
        data->setData(QStringLiteral("text/plain;charset=utf-8"),
                      dict.value(QString(ClipboardType::String)));
    } else if (category == QLatin1String("Image")) {
        QByteArray png = dict.value(QString(ClipboardType::PNG));
        // A picture stored without PNG data is rendered and encoded in memory. If that yields
        // nothing, no image is added.
        if (png.isEmpty()) {
            if (const std::optional<ClipPicture> picture = ClipPicture::render(dict)) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                picture->image().save(&buffer, "PNG");
            }
        }
        if (!png.isEmpty())
            data->setData(QStringLiteral("image/png"), png);
    } else if (category == QLatin1String("URL") && dict.contains(QString(ClipboardType::URL))) {
        // Lines of a text/uri-list end in CR LF.
        data->setData(QStringLiteral("text/uri-list"),
                      dict.value(QString(ClipboardType::URL)) + "\r\n");
    }
    return data;
}

void PlainClipList::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex();
    const ManagerClip* clip = index.isValid() ? m_model->clipAt(index.row()) : nullptr;
    // A clip with store id 0 is not dragged, as the mark in the drag data relies on that id.
    if (!clip || clip->storeId == 0)
        return;
    auto* drag = new QDrag(this);
    // The drag takes over the mime data, and Qt deletes the drag object itself after the drop.
    drag->setMimeData(dragData(*clip));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// Builds the menu for a row; the caller owns it and deletes it after use. Delete is passed on
// without the row, so the row's clip should be selected before the menu opens. When the row has no
// clip, the menu is named just "Clip" and addActions is not called.
QMenu* PlainClipList::makeMenu(int row, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const ManagerClip* clip = m_model->clipAt(row);
    // A screen reader says whose menu it is: the clip's row text.
    const QString shown = clip ? m_model->index(row).data().toString() : QString();
    menu->setAccessibleName(shown.isEmpty() ? QStringLiteral("Clip")
                                            : QStringLiteral("Clip ") + shown);
    menu->addAction(QStringLiteral("New Clip"), this, [this] { newClip(); });
    menu->addAction(QStringLiteral("Delete"), this, [this] { m_commands.deleteClip(); });
    if (clip && addActions) {
        menu->addSeparator();
        addActions(*clip, menu);
    }
    return menu;
}

void PlainClipList::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that the click has chosen the row before its menu opens.
    SearchableListView::mousePressEvent(event);
    // Super alone with a click: the row is chosen and its menu opens.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton &&
        event->modifiers() == Qt::MetaModifier) {
        std::unique_ptr<QMenu> menu(makeMenu(index.row(), this));
        menu->exec(event->globalPosition().toPoint());
    }
}

void PlainClipList::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The Menu key: the selected clip's menu, under its row (with no
        // clip selected, the row is -1).
        std::unique_ptr<QMenu> menu(makeMenu(currentIndex().row(), this));
        execUnderCurrentRow(*menu, *this);
        return;
    }
    // indexAt expects viewport coordinates, hence the conversion from the screen position.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (index.isValid()) {
        // A clip other than the selected one is selected first, so that the menu's commands apply
        // to the clip under the pointer.
        if (const ManagerClip* clip = m_model->clipAt(index.row());
            clip && !(m_state.selectedClip() && m_state.selectedClip()->uid == clip->uid))
            m_actions.changeSelectedClip(*clip);
    }
    // A click beside the rows still opens a menu, for row -1, where New Clip remains of use.
    std::unique_ptr<QMenu> menu(makeMenu(index.isValid() ? index.row() : -1, this));
    menu->exec(event->globalPos());
}
