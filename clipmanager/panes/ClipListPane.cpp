/*
 * Builds the middle column of the window (search field, clip list, loading row and footer buttons)
 * and ties it to the window's state. User actions go out to the list, the commands or the optional
 * hooks; changes come back through the state's changed signal and the list's loadingChanged
 * signal, which both lead to render(). Results that a sighted user sees in the list are also
 * spoken through notices. Commands broadcast to every window are filtered, so that a pane in a
 * background window does not act on them.
 */
#include "clipmanager/panes/ClipListPane.h"

#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/SidebarToggle.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/panes/ClipListCommands.h"
#include "clipmanager/panes/KeyboardMenu.h"
#include "clipmanager/panes/PaneSearch.h"
#include "clipmanager/panes/PlainClipList.h"
#include "foundation/accessibility/MatchCountNotice.h"
#include "foundation/accessibility/NamedClearButton.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/controls/SwitchToolButton.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/SortMenuActions.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The type parameter lets the pane switches use SwitchToolButton with the same setup. The button
// is made without a parent; the layout it is added to gives it one.
template <class Button = QToolButton>
Button* makeButton(const QString& name, const QString& text, const QString& tip)
{
    auto* button = new Button;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    // A screen reader says what the button does, not its sign.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ClipListPane::ClipListPane(PlainClipList* list, ClipManagerState& state, ClipListCommands& commands,
                           GuiUpdateRequests& guiUpdates, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_list(list), m_state(state), m_commands(commands), m_guiUpdates(guiUpdates),
      m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ClipListPane"));
    // Without a sortBy hook the pane saves the order itself, through a SortMenuActions object that
    // it owns, so the sort menu works either way.
    if (!m_hooks.sortBy) {
        auto* sorter = new SortMenuActions(commands.settings(), guiUpdates, this);
        m_hooks.sortBy = [sorter](const QString& value) { sorter->saveSortMenu(value); };
    }
    setMinimumWidth(280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 10, 5, 10);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("ClipSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search in clips"));
    m_search->setAccessibleName(QStringLiteral("Search clips"));
    enableNamedClearButton(m_search);
    m_sort = makeButton(QStringLiteral("SortButton"), QStringLiteral("\u21C5"),
                        QStringLiteral("Sort Clips Within Clip Set"));
    header->addWidget(m_search, 1);
    header->addWidget(m_sort);
    layout->addLayout(header);
    connect(m_search, &QLineEdit::textChanged, list, &PlainClipList::setSearchText);
    // A screen reader hears how many clips the search leaves.
    auto* matches = new MatchCountNotice(
        QStringLiteral("clip"), QStringLiteral("clips"),
        [list] { return list->searchText().isEmpty() ? -1 : list->shownRowCount(); }, this);
    matches->setObjectName(QStringLiteral("ClipMatches"));
    // Connected after the list's own slot: Qt calls slots in the order they were connected, so the
    // list has received the new text before the matches are counted.
    connect(m_search, &QLineEdit::textChanged, matches, &MatchCountNotice::searchChanged);
    // The clicked signal does not tell a mouse click from a key press, so the filter notes which
    // came before it.
    m_sort->installEventFilter(this);
    connect(m_sort, &QToolButton::clicked, this, [this] {
        // The menu has the pane as its parent and would pile up there with each opening; the
        // unique_ptr deletes it once exec() has returned.
        std::unique_ptr<QMenu> menu(makeSortMenu(this));
        // The flag is cleared before the menu opens. A screen reader's press sends no mouse or key
        // event of its own, so a flag left set would place its menu at the pointer.
        if (m_sortClicked) {
            // Clicked: at the pointer.
            m_sortClicked = false;
            menu->exec(QCursor::pos());
            return;
        }
        // Space (or a screen reader's press): under the button.
        execFromKeyboard(*menu, m_sort->mapToGlobal(QPoint(0, m_sort->height())));
    });

    layout->addWidget(list, 1);
    m_progress = new QLabel;
    m_progress->setObjectName(QStringLiteral("LoadingRow"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setContentsMargins(8, 8, 8, 8);
    m_progress->hide();
    layout->addWidget(m_progress);
    connect(list, &PlainClipList::loadingChanged, this, &ClipListPane::render);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(10, 5, 10, 5);
    // The two pane switches say whether their pane shows.
    m_left =
        makeButton<SwitchToolButton>(QStringLiteral("LeftPaneToggle"), QStringLiteral("\u25E7"),
                                     QStringLiteral("Show or hide the clip sets"));
    // Starts as shown; showSidebarShown() corrects it afterwards.
    m_left->setChecked(true);
    m_new = makeButton(QStringLiteral("NewClipButton"), QStringLiteral("+"),
                       QStringLiteral("New Clip"));
    m_delete = makeButton(QStringLiteral("DeleteClipButton"), QStringLiteral("\u2212"),
                          QStringLiteral("Delete Clip"));
    auto* caption = new QLabel(QStringLiteral("Clip"));
    QFont font = caption->font();
    font.setPixelSize(14);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: #555555"));
    m_ai = makeButton(QStringLiteral("AIButton"), QStringLiteral("Tessarine AI"),
                      QStringLiteral("Tessarine AI"));
    m_right =
        makeButton<SwitchToolButton>(QStringLiteral("RightPaneToggle"), QStringLiteral("\u25E8"),
                                     QStringLiteral("Show or hide the clip's details"));
    footer->addWidget(m_left);
    footer->addStretch(1);
    footer->addWidget(m_new);
    footer->addWidget(caption);
    footer->addWidget(m_delete);
    footer->addStretch(1);
    footer->addWidget(m_ai);
    footer->addStretch(1);
    footer->addWidget(m_right);
    layout->addLayout(footer);

    // Creating goes straight to the list, which reports back through newClipMade; deleting goes
    // through this pane, because the result it speaks comes from the commands.
    connect(m_new, &QToolButton::clicked, m_list, &PlainClipList::newClip);
    // A screen reader hears the clip made: the keyboard stays on the button,
    // where it heard only the key pressed.
    auto* made = new SpokenNotice(SpokenNotice::Seen::ByScreenReadersOnly, this);
    made->setObjectName(QStringLiteral("NewClipNotice"));
    connect(list, &PlainClipList::newClipMade, made, [made](const QString& setName) {
        made->say(QStringLiteral("New Clip added to %1").arg(setName));
    });
    // And the clip deleted, with the one chosen now.
    m_deleted = new SpokenNotice(SpokenNotice::Seen::ByScreenReadersOnly, this);
    m_deleted->setObjectName(QStringLiteral("DeleteClipNotice"));
    connect(m_delete, &QToolButton::clicked, this, [this] { deleteClip(); });
    connect(m_ai, &QToolButton::clicked, this, [this] {
        if (m_hooks.showAIWindow)
            m_hooks.showAIWindow();
        else
            qWarning().noquote() << QStringLiteral("Tessarine AI is not available");
    });
    connect(m_left, &QToolButton::clicked, this, [this] {
        if (m_hooks.toggleSidebar)
            m_hooks.toggleSidebar();
        int& step = sidebarToggleCount();
        // The shared count alternates between 1 and 2 after the first press: 0 becomes 1, 1
        // becomes 2, and 2 becomes 1 again since 2 + 1 is 3.
        step = step + 1 == 3 ? 1 : step + 1;
    });
    connect(m_right, &QToolButton::clicked, this, [this] {
        if (m_hooks.toggleDetail)
            m_hooks.toggleDetail();
        // The detail switch puts the same shared count back to 1, so the next press of the sidebar
        // switch makes it 2.
        sidebarToggleCount() = 1;
    });

    connect(&guiUpdates, &GuiUpdateRequests::clipListCommand, this,
            [this](ClipListCommand command) {
                if (!actsOnBroadcast())
                    return;
                switch (command) {
                case ClipListCommand::newClip:
                    m_list->newClip();
                    break;
                case ClipListCommand::deleteClip:
                    deleteClip();
                    break;
                }
            });
    connect(&state, &ClipManagerState::changed, this, &ClipListPane::render);
    // The first call is made by hand, since the signals report only later changes. It must come
    // last, because render() uses the buttons and the label made above.
    render();
}

// The broadcasts are cut off before the members are destroyed; QWidget's own destructor would do
// it only later. The GuiUpdateRequests object must therefore outlive the pane.
ClipListPane::~ClipListPane()
{
    disconnect(&m_guiUpdates, nullptr, this, nullptr);
}

// Only records whether the mouse or the keyboard was used last on the sort button; the event is
// passed on, so the button still reacts as usual.
bool ClipListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sort && event->type() == QEvent::MouseButtonPress)
        m_sortClicked = true;
    else if (watched == m_sort && event->type() == QEvent::KeyPress)
        m_sortClicked = false;
    return QWidget::eventFilter(watched, event);
}

void ClipListPane::showSidebarShown(bool shown)
{
    // setChecked() does not emit clicked, so following the sidebar's state here does not toggle it
    // again.
    m_left->setChecked(shown);
}

void ClipListPane::deleteClip()
{
    const std::optional<ClipDeletion> deletion = m_commands.deleteClip();
    // Nothing is spoken when no clip was deleted.
    if (!deletion)
        return;
    const QString gone =
        QStringLiteral("%1 deleted from %2").arg(deletion->deletedTitle, deletion->clipSetName);
    m_deleted->say(deletion->chosenTitle
                       ? QStringLiteral("%1, %2 chosen").arg(gone, *deletion->chosenTitle)
                       : QStringLiteral("%1, no clip left").arg(gone));
}

// The active window's pane acts. When the application has no active window, every pane that
// receives the broadcast does.
bool ClipListPane::actsOnBroadcast() const
{
    const QWidget* active = QApplication::activeWindow();
    return !active || active == window();
}

// Builds a new menu for each opening, so the check mark follows the order saved at that moment.
// The caller deletes the menu or leaves it to the parent.
QMenu* ClipListPane::makeSortMenu(QWidget* parent)
{
    // A missing order is written as the default before it is shown.
    const QString current = ClipListCommands::currentSortOrder(m_commands.settings());
    auto* menu = new QMenu(parent);
    menu->setAccessibleName(QStringLiteral("Sort Clips Within Clip Set"));
    QAction* title = menu->addAction(QStringLiteral("Sort Clips Within Clip Set"));
    title->setEnabled(false);
    menu->addSeparator();
    const std::pair<const char*, QLatin1StringView> items[] = {
        {"Alphabetical (default)", SortMenuValue::SortAlphabetically},
        {"Date", SortMenuValue::SortByDate},
        {"Position", SortMenuValue::SortByPosition},
    };
    for (const auto& [text, value] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setCheckable(true);
        action->setChecked(current == value);
        // Copied into the handler, which runs after the loop and its array are gone.
        const QString chosen(value);
        connect(action, &QAction::triggered, this, [this, chosen] {
            if (m_hooks.sortBy)
                m_hooks.sortBy(chosen);
        });
    }
    return menu;
}

// Brings the controls in line with the state and the list; it sets every value afresh, so it can
// be called at any time and in any order of signals.
void ClipListPane::render()
{
    const std::optional<ManagerClipSet>& set = m_state.selectedClipSet();
    // The sort button is hidden for the History set and while no set is selected.
    m_sort->setVisible(set && set->clipSetName != ClipSetName::History);
    m_right->setText(m_state.detailShown() ? QStringLiteral("\u25E8") : QStringLiteral("\u25A1"));
    m_right->setChecked(m_state.detailShown());
    const int index = m_state.selectedSetIndex();
    // Points into the container's list, so it must not be kept beyond this call; it is null when
    // the selected set is not in the list.
    const ManagerClipSet* shown = index >= 0 ? &m_state.container().at(index) : nullptr;
    m_progress->setVisible(m_list->isLoadingMore());
    if (m_list->isLoadingMore())
        m_progress->setText(clipListLoadingText(shown));
}
