// The two panes as widgets (offscreen): drops on set rows driven through the
// view's own drop handling, search fields, the sort button, paging with the
// progress row, naming a new set in place, and the row menus.

#include "PanesFixture.h"

#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/model/ClipListModel.h"
#include "clipmanager/model/ClipSetListModel.h"
#include "clipmanager/panes/ClipListPane.h"
#include "clipmanager/panes/ClipSetPane.h"
#include "clipmanager/panes/PlainClipList.h"
#include "clipmanager/panes/PlainClipSetList.h"
#include "foundation/controls/WrappingTextEdit.h"
#include "foundation/controls/WrappingTextField.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Shows a real ClipManagerView on a store filled beforehand, then works it as a user would, by
// events sent to its widgets, text put into its fields and triggered menu actions. The checks look
// at the rows, at the view's state and at the store, so a change that reaches only one of them is
// noticed. Sent events are handled before the call returns; settle() is called where the view may
// still have work queued.
class PanesWidgetsTest : public ClipManagerFixture {
protected:
    // The window has to be shown even offscreen: isVisible() on a child is false while its window
    // is hidden, and the rows' rectangles come from a finished layout.
    std::unique_ptr<ClipManagerView> openView()
    {
        auto view = std::make_unique<ClipManagerView>(*services);
        view->resize(1000, 600);
        view->show();
        settle();
        return view;
    }
    // Separators are left out, so a position in this list can differ from the position in
    // menu->actions().
    static QStringList menuTexts(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    }
    // A search hides rows in the view while the model keeps them, so the model's row count alone
    // would not show the filter at work.
    static int visibleRows(QListView* list)
    {
        int rows = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            rows += list->isRowHidden(row) ? 0 : 1;
        return rows;
    }
    // Drops the data on a row of the set list through the view's own drop
    // handling; true when the drop was accepted.
    static bool dropOnRow(PlainClipSetList* sets, int row, QMimeData* data)
    {
        // In the viewport's coordinates, which is why the events below are sent to the viewport;
        // it passes them on to the list's own handlers.
        const QPoint at = sets->visualRect(sets->model()->index(row, 0)).center();
        // The drag enters and moves over the row first, as a real one does.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(sets->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(sets->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                        Qt::NoModifier);
        // Cleared so that a true result can only come from the view accepting the drop while
        // handling it.
        drop.setAccepted(false);
        QApplication::sendEvent(sets->viewport(), &drop);
        return drop.isAccepted();
    }
    // Sends the press without a release. The key and the text are independent: the text is what an
    // editor inserts, the key is what commands such as Return are recognised by.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = QString())
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
    }
};

TEST_F(PanesWidgetsTest, AClipRowDroppedOnASetRowMovesTheClip)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("moving"), 1);
    // Older than "moving", which therefore stands in row 0.
    addText(QStringLiteral("History"), QStringLiteral("staying"), 0);
    const auto view = openView();
    PlainClipSetList* sets = view->clipSetPane();
    PlainClipList* clips = view->clipListPane();
    const ManagerClip* clip = clips->clipModel()->clipAt(0);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->clipTitle, QStringLiteral("moving"));
    // The same data serves both drops below and belongs to the test, since no real drag takes it
    // over.
    std::unique_ptr<QMimeData> data(clips->dragData(*clip));
    EXPECT_EQ(data->data(QStringLiteral("text/plain;charset=utf-8")), QByteArray("moving"));

    const int work = view->state().container().indexOfName(QStringLiteral("Work"));
    const int history = view->state().container().indexOfName(QStringLiteral("History"));
    // Onto its own set: refused.
    EXPECT_FALSE(dropOnRow(sets, history, data.get()));
    // The refused drop before this one must have left the clip and the data usable.
    EXPECT_TRUE(dropOnRow(sets, work, data.get()));
    EXPECT_EQ(textsOf(QStringLiteral("Work")), (QStringList{"moving"}));
    // The list still shows History, so the moved clip has to vanish from it at once, leaving
    // "staying".
    EXPECT_EQ(clips->clipModel()->rowCount(), 1);
    EXPECT_EQ(sets->model()->index(work, 0).data(ClipSetListModel::CountRole).toInt(), 1);
}

// The views start a drag from a pressed row only when its item says it can
// be dragged: without that, pressing a row and moving the mouse only moves
// the selection.
TEST_F(PanesWidgetsTest, ClipRowsAndSetRowsCanBeDraggedWithTheMouse)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    addText(QStringLiteral("History"), QStringLiteral("two"), 0);
    const auto view = openView();
    QAbstractItemModel* sets = view->clipSetPane()->model();
    QAbstractItemModel* clips = view->clipListPane()->model();
    ASSERT_EQ(clips->rowCount(), 2);
    // A fresh store already has two sets, so Work makes three.
    ASSERT_GE(sets->rowCount(), 3);
    for (QAbstractItemModel* model : {sets, clips})
        for (int row = 0; row < model->rowCount(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_TRUE(model->flags(model->index(row, 0)) & Qt::ItemIsDragEnabled);
        }
    // The invalid index stands for the empty area around the rows, where there is nothing to drag.
    EXPECT_FALSE(clips->flags(QModelIndex()) & Qt::ItemIsDragEnabled);
    // The item flag is only half of it: Qt starts a drag only if the view has dragging enabled as
    // well.
    EXPECT_TRUE(view->clipListPane()->dragEnabled());
    EXPECT_TRUE(view->clipSetPane()->dragEnabled());
}

TEST_F(PanesWidgetsTest, AnotherProgramsDataDroppedOnASetRowIsRefused)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    const auto view = openView();
    QMimeData foreign;
    // There is readable text in the data, so the refusal cannot be put down to an empty drop.
    foreign.setText(QStringLiteral("from elsewhere"));
    foreign.setData(QStringLiteral("application/x-other-program"), "1");
    const int work = view->state().container().indexOfName(QStringLiteral("Work"));
    EXPECT_FALSE(dropOnRow(view->clipSetPane(), work, &foreign));
    // Being refused also means that nothing changed: no clip was made from the text and none was
    // moved.
    EXPECT_TRUE(textsOf(QStringLiteral("Work")).isEmpty());
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"one"}));
}

TEST_F(PanesWidgetsTest, TheSearchFieldsHideRowsLiterally)
{
    addSet(QStringLiteral("Work"), 1);
    addSet(QStringLiteral("a.b"), 2);
    addText(QStringLiteral("History"), QStringLiteral("alpha (1)"), 1);
    addText(QStringLiteral("History"), QStringLiteral("beta"), 2);
    const auto view = openView();
    // As a pattern the dot would match all four sets; taken literally it leaves only "a.b".
    view->clipSetSidebar()->searchField()->setText(QStringLiteral("."));
    EXPECT_EQ(visibleRows(view->clipSetPane()), 1);
    view->clipSetSidebar()->searchField()->setText(QStringLiteral("WOR"));
    EXPECT_EQ(visibleRows(view->clipSetPane()), 1);
    view->clipSetSidebar()->searchField()->clear();
    // Work, "a.b" and the two sets of a fresh store.
    EXPECT_EQ(visibleRows(view->clipSetPane()), 4);

    EXPECT_EQ(view->clipColumn()->searchField()->placeholderText(),
              QStringLiteral("Search in clips"));
    EXPECT_EQ(view->clipSetSidebar()->searchField()->placeholderText(),
              QStringLiteral("Search in clipsets"));
    // An unclosed bracket would be an invalid regular expression; as plain text it finds "alpha
    // (1)".
    view->clipColumn()->searchField()->setText(QStringLiteral("(1"));
    EXPECT_EQ(visibleRows(view->clipListPane()), 1);
    view->clipColumn()->searchField()->setText(QStringLiteral(".*"));
    // As a pattern this would match both clips, but neither title contains the two characters.
    EXPECT_EQ(visibleRows(view->clipListPane()), 0);
    view->clipColumn()->searchField()->clear();
    EXPECT_EQ(visibleRows(view->clipListPane()), 2);
}

// "Search in clips" looks through every clip of the set, also those past the
// first page of 100 the list has loaded, and the set counts them all.
TEST_F(PanesWidgetsTest, TheClipSearchFindsEveryClipOfTheSetNotOnlyItsFirstPage)
{
    // The needle is the 111th newest of 124.
    for (int n = 0; n < 124; ++n)
        addText(QStringLiteral("History"),
                n == 13 ? QStringLiteral("the needle") : QStringLiteral("clip %1").arg(n), n);
    const auto view = openView();
    PlainClipList* clips = view->clipListPane();
    // Rows 0 to 99 hold the clips from n 123 down to n 24, so the needle at n 13 is not loaded
    // yet.
    ASSERT_EQ(clips->model()->rowCount(), 100);
    const int history = view->state().container().indexOfName(QStringLiteral("History"));
    // The count already covers the whole set while the list holds only its first page.
    EXPECT_EQ(view->clipSetPane()->model()->index(history, 0).data(ClipSetListModel::CountRole),
              124);

    view->clipColumn()->searchField()->setText(QStringLiteral("NEEDLE"));
    settle();
    ASSERT_EQ(visibleRows(clips), 1);
    QString found;
    // Exactly one row is visible, as just asserted, so found is set once.
    for (int row = 0; row < clips->model()->rowCount(); ++row)
        if (!clips->isRowHidden(row))
            found = clips->clipModel()->clipAt(row)->clipTitle.value_or(QString());
    EXPECT_EQ(found, QStringLiteral("the needle"));
    // "clip 1", "clip 10" to "clip 19" but 13, "clip 100" to "clip 123".
    view->clipColumn()->searchField()->setText(QStringLiteral("clip 1"));
    EXPECT_EQ(visibleRows(clips), 1 + 9 + 24);
    view->clipColumn()->searchField()->clear();
    // Clearing the search leaves all the clips listed; the list does not fall back to its first
    // page of 100.
    EXPECT_EQ(visibleRows(clips), 124);
}

TEST_F(PanesWidgetsTest, TheSortButtonIsNotForHistoryAndItsMenuShowsTheOrder)
{
    addSet(QStringLiteral("Work"), 1);
    // With the key removed, the checks below see the default order and not one stored earlier.
    settings->removeObject(QString(DefaultsKey::SortMenu));
    const auto view = openView();
    // History is the selected set when the view opens.
    EXPECT_FALSE(view->clipColumn()->sortButton()->isVisible());
    view->actions().changeSelectedClipSet(
        view->state().container().at(view->state().container().indexOfName("Work")));
    EXPECT_TRUE(view->clipColumn()->sortButton()->isVisible());
    // Made without a parent, so the unique_ptr is the menu's only owner.
    std::unique_ptr<QMenu> menu(view->clipColumn()->makeSortMenu(nullptr));
    EXPECT_EQ(menuTexts(menu.get()), (QStringList{"Sort Clips Within Clip Set",
                                                  "Alphabetical (default)", "Date", "Position"}));
    EXPECT_EQ(settings->stringForKey(QString(DefaultsKey::SortMenu)),
              QStringLiteral("SortAlphabetically"));
    // actions() counts the separator that menuTexts() leaves out: the heading is 0, Alphabetical
    // 2, Date 3 and Position 4.
    EXPECT_TRUE(menu->actions().at(2)->isChecked());
    EXPECT_FALSE(menu->actions().at(3)->isChecked());
    menu->actions().at(4)->trigger();
    EXPECT_EQ(settings->stringForKey(QString(DefaultsKey::SortMenu)),
              QStringLiteral("SortByPosition"));
}

TEST_F(PanesWidgetsTest, ASetOf250ClipsPagesTo250RowsWithTheProgressRow)
{
    // Each clip gets its own time, which the count of distinct dates at the end relies on.
    for (int i = 0; i < 250; ++i)
        addText(QStringLiteral("History"), QStringLiteral("clip %1").arg(i), i);
    const auto view = openView();
    PlainClipList* list = view->clipListPane();
    QLabel* progress = view->clipColumn()->progressRow();
    EXPECT_EQ(list->clipModel()->rowCount(), 100);
    // Reaching the bottom is what asks for the next page.
    list->scrollToBottom();
    // The loading state has to be seen before the page arrives, because the progress row is
    // checked while it lasts.
    ASSERT_TRUE(waitFor([&] { return list->isLoadingMore(); }, 2000));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), QStringLiteral("Loading clips 100 to 200, of 250"));
    ASSERT_TRUE(waitFor([&] { return list->clipModel()->rowCount() == 200; }, 5000));
    list->scrollToBottom();
    // The last page is a short one: 200 rows plus the remaining 50.
    ASSERT_TRUE(waitFor([&] { return list->clipModel()->rowCount() == 250; }, 8000));
    // The new rows and the end of the loading state need not come together, so the progress row is
    // checked only after both.
    ASSERT_TRUE(waitFor([&] { return !list->isLoadingMore(); }, 5000));
    EXPECT_FALSE(progress->isVisible());
    // Every clip once.
    QSet<QDateTime> dates;
    for (int row = 0; row < 250; ++row)
        dates.insert(list->clipModel()->clipAt(row)->creationDate);
    // A page loaded twice would still give 250 rows but repeat dates, and the set would come out
    // smaller.
    EXPECT_EQ(dates.size(), 250);
}

TEST_F(PanesWidgetsTest, ANewSetIsNamedInPlaceReturnCommitsShiftReturnBreaksTheLine)
{
    const auto view = openView();
    view->clipSetSidebar()->newButton()->click();
    settle();
    WrappingTextField* field = view->clipSetPane()->nameField();
    ASSERT_TRUE(field->isVisible());
    // The field opens with a suggested name, which the typing below has to replace.
    EXPECT_EQ(field->text(), QStringLiteral("Clip Set 2"));
    WrappingTextEdit* text = field->textView();
    // Selects the suggestion, so that the first typed character overwrites it and the rest follow.
    text->selectAll();
    // The characters travel as the event's text under an unknown key, so no key command can catch
    // them.
    for (const QChar c : QStringLiteral("Notes"))
        press(text, Qt::Key_unknown, Qt::NoModifier, QString(c));
    // With Shift, Return must stay in the field and add a line break; the plain Return two lines
    // down ends the edit.
    press(text, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    // The key is A but the text is "x", and the text is what lands in the name: "Notes", a line
    // break, "x".
    press(text, Qt::Key_A, Qt::NoModifier, QStringLiteral("x"));
    press(text, Qt::Key_Return);
    settle();
    EXPECT_FALSE(field->isVisible());
    // An assertion, because the next line dereferences the selected set.
    ASSERT_TRUE(view->state().selectedClipSet());
    EXPECT_EQ(view->state().selectedClipSet()->clipSetName, QStringLiteral("Notes\nx"));
    EXPECT_TRUE(store->fetchAllClipSets().back().name == QStringLiteral("Notes\nx"));
}

TEST_F(PanesWidgetsTest, AClickElsewhereDiscardsTheTypedName)
{
    addSet(QStringLiteral("Work"), 1);
    const auto view = openView();
    const int work = view->state().container().indexOfName(QStringLiteral("Work"));
    view->clipSetCommands().beginRenameAt(work);
    settle();
    WrappingTextField* field = view->clipSetPane()->nameField();
    ASSERT_TRUE(field->isVisible());
    // Typed but not committed: no Return follows, so the store must not see this text.
    press(field->textView(), Qt::Key_unknown, Qt::NoModifier, QStringLiteral("zzz"));
    // The press goes to the search field of the other pane, and no release is sent, so the press
    // alone has to end the edit.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->clipColumn()->searchField(), &click);
    settle();
    EXPECT_FALSE(field->isVisible());
    QStringList names;
    for (const ClipSet& set : store->fetchAllClipSets())
        names << set.name;
    EXPECT_TRUE(names.contains(QStringLiteral("Work")));
    // Work and the two sets of a fresh store: the typed text neither renamed a set nor added one.
    EXPECT_EQ(names.size(), 3);
    // isEditable marks a set whose name is being edited, so it has to be false again after the
    // click.
    EXPECT_FALSE(view->state().selectedClipSet()->isEditable);
}

TEST_F(PanesWidgetsTest, TheRowMenusNameTheirCommands)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    const auto view = openView();
    const ClipManagerModel& container = view->state().container();
    // History's menu has no Rename, unlike the one for Work below.
    std::unique_ptr<QMenu> history(
        view->clipSetPane()->makeMenu(container.indexOfName("History"), nullptr));
    EXPECT_EQ(menuTexts(history.get()), (QStringList{"New Clip Set", "Delete", "Export"}));
    std::unique_ptr<QMenu> work(
        view->clipSetPane()->makeMenu(container.indexOfName("Work"), nullptr));
    EXPECT_EQ(menuTexts(work.get()), (QStringList{"New Clip Set", "Delete", "Rename", "Export"}));
    // Rename from Work's row puts Work in edit, whatever is selected.
    work->actions().at(2)->trigger();
    // History was selected until now, so the command has to select Work before it puts it in edit.
    EXPECT_EQ(view->state().selectedClipSet()->clipSetName, QStringLiteral("Work"));
    EXPECT_TRUE(view->state().selectedClipSet()->isEditable);

    std::unique_ptr<QMenu> clip(view->clipListPane()->makeMenu(0, nullptr));
    // Only the first two entries are compared; what follows them in the clip menu is left open
    // here.
    EXPECT_EQ(menuTexts(clip.get()).mid(0, 2), (QStringList{"New Clip", "Delete"}));
}

} // namespace
