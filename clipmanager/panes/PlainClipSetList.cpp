/*
 * Keeps a list of clip sets in step with the window's shared state. A row the user moves to goes
 * through rowChosen to the actions; state changes and model resets come in through showSelection,
 * which reapplies the search, moves the current row and places the inline name field. m_following
 * keeps those two paths from feeding each other. Renames, menus and drops are handed to the
 * command and drop objects by row number, so a row must equal the set's index in the container;
 * that is why the search hides rows instead of filtering them out.
 */
#include "clipmanager/panes/PlainClipSetList.h"

#include "app/windows/GuiUpdateRequests.h"

#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/model/ClipSetListModel.h"
#include "clipmanager/panes/ClipDropMove.h"
#include "clipmanager/panes/ClipSetCommands.h"
#include "clipmanager/panes/ClipSetRowDelegate.h"
#include "clipmanager/panes/KeyboardMenu.h"
#include "clipmanager/panes/PaneSearch.h"
#include "foundation/controls/ListAppearance.h"
#include "foundation/controls/WrappingTextEdit.h"
#include "foundation/controls/WrappingTextField.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopedValueRollback>

PlainClipSetList::PlainClipSetList(ClipManagerState& state, ClipManagerActions& actions,
                                   ClipSetCommands& commands, ClipDropMove& drops, QWidget* parent)
    : SearchableListView(parent), m_state(state), m_actions(actions), m_commands(commands),
      m_drops(drops), m_model(new ClipSetListModel(&state.container(), this))
{
    setObjectName(QStringLiteral("ClipsetList"));
    setAccessibleName(QStringLiteral("Clip Sets"));
    setModel(m_model);
    // The delegate asks for the selected name and the hovered row through these callbacks while it
    // paints, so a change to either shows only after a viewport update.
    setItemDelegate(
        new ClipSetRowDelegate({[this] { return m_state.selectedSetName().value_or(QString()); },
                                [this] { return m_hoveredRow; }},
                               this));
    applyListAppearance(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    // Without tracking, move events come only while a button is held, and the hovered row would
    // not follow the pointer.
    setMouseTracking(true);
    setMinimumWidth(175);
    setMaximumWidth(300);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);

    // A child of the viewport, not of the list, so that the rectangle visualRect gives can be used
    // as its geometry unchanged.
    m_nameField = new WrappingTextField(QStringLiteral("Enter Clipset name"),
                                        WrappingTextField::ReturnKeyType::Done, {}, viewport());
    m_nameField->setObjectName(QStringLiteral("ClipsetNameField"));
    m_nameField->textView()->setAccessibleName(QStringLiteral("Clip set name"));
    m_nameField->setFocusBindingEnabled(true);
    m_nameField->hide();
    connect(m_nameField, &WrappingTextField::textEdited, this,
            [this](const QString& text) { m_editedName = text; });
    // Focus returns to the list only when commitName returns true; otherwise it is left where it
    // is.
    connect(m_nameField, &WrappingTextField::committed, this, [this] {
        if (m_commands.commitName(m_editedName))
            setFocus();
    });

    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { rowChosen(current); });
    connect(&state, &ClipManagerState::changed, this, &PlainClipSetList::showSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PlainClipSetList::showSelection);
    // New rows start out visible and a changed name can begin or cease to match, so both signals
    // test the rows against the search again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PlainClipSetList::applySearch);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PlainClipSetList::applySearch);
    // Watches the whole application, since a press on another widget would never reach this list
    // by itself. The name field must exist by now because eventFilter reads it.
    qApp->installEventFilter(this);
    showSelection();
}

PlainClipSetList::~PlainClipSetList()
{
    qApp->removeEventFilter(this);
}

// The order matters: rows are hidden first because that shifts the rows below them, and
// showNameField then measures where the selected row ended up.
void PlainClipSetList::showSelection()
{
    // Moving the row here is no choice of the user's.
    const QScopedValueRollback<bool> following(m_following, true);
    applySearch();
    const int row = m_state.selectedSetIndex();
    if (row >= 0)
        selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    showNameField();
    viewport()->update();
}

// Passes on only the user's own moves. When the state selects set 2, showSelection makes row 2
// current, currentChanged arrives here with m_following set, and nothing is sent back. An invalid
// index, as when the current row is lost, is no choice either.
void PlainClipSetList::rowChosen(const QModelIndex& current)
{
    if (m_following || !current.isValid())
        return;
    const ClipManagerModel& container = m_state.container();
    if (current.row() >= container.count())
        return;
    if (m_state.selectedSetIndex() == current.row())
        return;
    m_actions.changeSelectedClipSet(container.at(current.row()));
}

void PlainClipSetList::setSearchText(const QString& text)
{
    m_searchText = text;
    applySearch();
}

void PlainClipSetList::applySearch()
{
    const ClipManagerModel& container = m_state.container();
    const int count = container.count();
    for (int row = 0; row < count; ++row) {
        const bool hidden = !clipSetMatchesSearch(container.at(row), m_searchText);
        // Each setRowHidden call schedules a new layout of the view, so rows already in the right
        // state are left alone.
        if (isRowHidden(row) != hidden)
            setRowHidden(row, hidden);
    }
}

// Runs on every state change, so m_editedRow tells a new edit from one under way. When set 3
// becomes editable, m_editedRow goes from -1 to 3 and the field gets its first text; a later
// change with set 3 still in edit only moves the field and keeps what was typed. Only the selected
// set can show the field.
void PlainClipSetList::showNameField()
{
    const int row = m_state.selectedSetIndex();
    const bool editing = row >= 0 && m_state.container().at(row).isEditable;
    if (!editing) {
        m_editedRow = -1;
        if (m_nameField->isVisible()) {
            // Asked before hiding, because hiding a focused widget already moves the focus
            // elsewhere.
            const bool hadFocus = m_nameField->isAncestorOf(QApplication::focusWidget());
            m_nameField->hide();
            if (hadFocus)
                setFocus();
        }
        return;
    }
    if (m_editedRow != row) {
        // A new edit starts from the set's name (or the default one).
        m_editedRow = row;
        m_editedName = m_commands.firstName();
        m_nameField->setText(m_editedName);
    }
    const QRect rect = visualRect(m_model->index(row));
    // Leaves 4 pixels free at each side and 2 above and below: a 200 by 40 row gets a 192 by 36
    // field.
    m_nameField->setGeometry(rect.adjusted(4, 2, -4, -2));
    m_nameField->show();
    m_nameField->raise();
    m_nameField->setIsFocused(true);
}

void PlainClipSetList::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    // Repaints everything, since both the row left and the row entered look different now.
    viewport()->update();
}

void PlainClipSetList::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The pointer's last row stays named after it leaves (the menu's row).
    if (index.isValid())
        setHoveredRow(index.row());
    SearchableListView::mouseMoveEvent(event);
}

// Repaints but keeps m_hoveredRow, so hoveredRow() goes on naming the last row while the pointer
// is outside.
void PlainClipSetList::leaveEvent(QEvent* event)
{
    viewport()->update();
    SearchableListView::leaveEvent(event);
}

void PlainClipSetList::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) {
        const QRect rect = visualRect(index);
        const ManagerClipSet& set = m_state.container().at(index.row());
        // The pencil counts only on the hovered row of a set that can be renamed and isn't in
        // edit. The press ends here without reaching the base class, so it neither changes the
        // current row nor starts a drag.
        if (!set.isEditable && index.row() == m_hoveredRow &&
            ClipSetRowDelegate::canRename(set.clipSetName) &&
            ClipSetRowDelegate::pencilRect(rect).contains(event->position().toPoint())) {
            m_commands.beginRenameAt(index.row());
            return;
        }
        // Super must be the only modifier. The base class handles the press first, so the row is
        // current before the menu opens.
        if (event->modifiers() == Qt::MetaModifier) {
            SearchableListView::mousePressEvent(event);
            std::unique_ptr<QMenu> menu(makeMenu(index.row(), this));
            menu->exec(event->globalPosition().toPoint());
            return;
        }
    }
    SearchableListView::mousePressEvent(event);
}

// A row outside the container falls back to the selected set: with 5 sets, both -1 and 7 give the
// selected one, and without a selection the target is -1. The actions hold the target as a number
// fixed now, not as a reference to the set. The callers here delete the menu as soon as exec
// returns instead of leaving it to the parent.
QMenu* PlainClipSetList::makeMenu(int row, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const ClipManagerModel& container = m_state.container();
    const int target = row >= 0 && row < container.count() ? row : m_state.selectedSetIndex();
    const QString name = target >= 0 ? container.at(target).clipSetName : QString();
    // A screen reader says whose menu it is.
    menu->setAccessibleName(name.isEmpty() ? QStringLiteral("Clip Set")
                                           : QStringLiteral("Clip Set ") + singleLine(name));
    menu->addAction(QStringLiteral("New Clip Set"), this, [this] { m_commands.createClipSet(); });
    menu->addAction(QStringLiteral("Delete"), this,
                    [this, target] { m_commands.deleteClipSetAt(target); });
    if (ClipSetRowDelegate::canRename(name))
        menu->addAction(QStringLiteral("Rename"), this,
                        [this, target] { m_commands.beginRenameAt(target); });
    // The export command takes no row, so the target is made the selected set first. Its range is
    // checked again because this runs after the menu was built.
    menu->addAction(QStringLiteral("Export"), this, [this, target] {
        const ClipManagerModel& sets = m_state.container();
        if (target >= 0 && target < sets.count() && !m_state.isSelectedClipSet(sets.at(target)))
            m_actions.changeSelectedClipSet(sets.at(target));
        m_commands.handleCommand(ClipSetCommand::exportClipSet);
    });
    return menu;
}

void PlainClipSetList::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The Menu key: the current row's menu, under the row (-1 without
        // one).
        std::unique_ptr<QMenu> menu(makeMenu(currentIndex().row(), this));
        execUnderCurrentRow(*menu, *this);
        return;
    }
    // indexAt expects viewport coordinates. A click below the last row gives no index, hence -1
    // and the selected set's menu.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    std::unique_ptr<QMenu> menu(makeMenu(index.isValid() ? index.row() : -1, this));
    menu->exec(event->globalPos());
}

// Judges the data alone; the row is judged on each move. None of the three drop handlers calls the
// base class, so the view's own way of dropping into the model stays out of it.
void PlainClipSetList::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_drops.draggedClip(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void PlainClipSetList::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_drops.canDrop(event->mimeData(), index.row())) {
        event->setDropAction(Qt::MoveAction);
        // The rectangle tells Qt that the answer holds for the whole row, so it may send no
        // further moves until the pointer leaves it.
        event->accept(visualRect(index));
        return;
    }
    event->ignore();
}

void PlainClipSetList::dropEvent(QDropEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_drops.canDrop(event->mimeData(), index.row())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_drops.drop(event->mimeData(), index.row());
}

// Offers a copy only, whatever the view supports, so the target is never told to move the set. A
// null result from dragOutData means no drag; otherwise the QDrag owns the data.
void PlainClipSetList::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !dragOutData)
        return;
    QMimeData* data = dragOutData(index.row());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool PlainClipSetList::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere but in the name field ends the edit, unchanged.
    if (event->type() == QEvent::MouseButtonPress && m_nameField->isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The press may also be seen on objects that aren't widgets, which the cast turns into
        // null. Presses in other windows, such as a menu, leave the edit open. The event isn't
        // consumed, so the click still does its usual work.
        if (widget && widget != m_nameField && !m_nameField->isAncestorOf(widget) &&
            widget->window() == window())
            m_commands.cancelRename();
    }
    return SearchableListView::eventFilter(watched, event);
}
