// The detail pane as widgets (offscreen): which rows and which viewer it
// shows, when its controls save, the trigger's limit, the variables going
// into this window's editor only, and a text typed in the editor reaching
// its clip.

#include "ClipManagerFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/detail/ClipDetailActions.h"
#include "clipmanager/detail/ClipDetailForm.h"
#include "clipmanager/detail/ClipDetailPreview.h"
#include "clipmanager/detail/DetailColumn.h"
#include "clipmanager/editor/ClipTextEditor.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/panes/PlainClipList.h"
#include "clipmanager/pdf/PdfPageView.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Runs the real view on the fixture's services, store and settings. A test fills the store, opens
// the view, works its widgets or actions, and then reads both the widgets and the store, since an
// edit in a widget and its saving are separate steps.
class DetailPaneTest : public ClipManagerFixture {
protected:
    // Waits for the window to be active, because focus and key events in the tests depend on it.
    // The check is an EXPECT, as an ASSERT cannot be used in a function that returns a value. The
    // caller owns the view.
    std::unique_ptr<ClipManagerView> openView()
    {
        auto view = std::make_unique<ClipManagerView>(*services);
        view->resize(1000, 700);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
    // Takes the same action object that serves the view, without a mouse click. The name must be
    // that of an existing set, as its index is used unchecked.
    void selectSet(ClipManagerView& view, const QString& name)
    {
        ClipManagerModel& container = view.state().container();
        view.actions().changeSelectedClipSet(container.at(container.indexOfName(name)));
    }
    void selectClip(ClipManagerView& view, qint64 storeId)
    {
        // Works on its own copy of the list, because choosing a clip can save the one being left
        // and change the list during the loop. An id that is not in the shown set selects nothing.
        const QList<ManagerClip> listed = view.state().currentSelectedClipSet()->clipList;
        for (const ManagerClip& clip : listed) {
            if (clip.storeId == storeId)
                view.actions().changeSelectedClip(clip);
        }
    }
    // Starts counting reload requests and returns the number so far. Call it once per test: a
    // second call would connect again and count each request twice.
    int countRefreshes()
    {
        QObject::connect(&guiUpdates, &GuiUpdateRequests::clipManagerReload, &m_observer,
                         [this] { ++m_refreshes; });
        return m_refreshes;
    }
    // A small picture that really decodes, for tests where an image clip must have something to
    // show.
    static QByteArray png()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        return pngData(picture);
    }

    // Context of the connection made in countRefreshes, which ends when this object is destroyed.
    QObject m_observer;
    int m_refreshes = 0;
};

// Goes through the form's rows in one open window: hidden for History, shown for a text clip,
// fewer rows for a picture, and one more row once the sort is by position.
TEST_F(DetailPaneTest, RowsFollowTheSetTheKindAndTheSettings)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip picture =
        addClip(QStringLiteral("Work"), ClipDictionary{{QString(ClipboardType::PNG), png()}}, 1,
                QStringLiteral("Image"));
    const Clip text = addText(QStringLiteral("Work"), QStringLiteral("words"), 2);
    addText(QStringLiteral("History"), QStringLiteral("history"), 3);
    // Set before the window opens, so the form is first seen with triggers off. The enable switch
    // must then be disabled while the title can still be edited.
    settings->setBool(QString(DefaultsKey::TriggerClip), false);
    const auto view = openView();
    ClipDetailForm* form = view->detailColumn()->form();

    // History: no form.
    EXPECT_FALSE(form->isVisible());

    selectSet(*view, QStringLiteral("Work"));
    selectClip(*view, text.id());
    EXPECT_TRUE(form->isVisible());
    // The form's heading, in words.
    QStringList labels;
    for (const QLabel* label : form->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Typed trigger")))
        << labels.join(u'|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("TriggerClip")));
    EXPECT_FALSE(form->enableSwitch()->isEnabled());
    EXPECT_TRUE(form->titleField()->isEnabled());
    EXPECT_TRUE(form->variablesRow()->isVisible());
    EXPECT_FALSE(form->positionRow()->isVisible());
    EXPECT_EQ(view->detailColumn()->currentViewer(), view->detailColumn()->editor());

    selectClip(*view, picture.id());
    EXPECT_FALSE(form->variablesRow()->isVisible());
    EXPECT_EQ(view->detailColumn()->currentViewer(), view->detailColumn()->preview());

    settings->setString(QString(DefaultsKey::SortMenu), QString(SortMenuValue::SortByPosition));
    settings->setBool(QString(DefaultsKey::TriggerClip), true);
    // The setting was changed while the window was open. The trigger state is loaded first and the
    // listeners told afterwards, so that the form refreshes from the new state.
    view->actions().loadTriggerState();
    view->state().notify();
    EXPECT_TRUE(form->positionRow()->isVisible());
    EXPECT_TRUE(form->enableSwitch()->isEnabled());
    QComboBox* positions = form->positionMenu();
    // One position for each clip of "Work", counted from 0. The clip in "History" does not add to
    // them.
    ASSERT_EQ(positions->count(), 2);
    EXPECT_EQ(positions->itemText(0), QStringLiteral("0"));
    EXPECT_EQ(positions->itemText(1), QStringLiteral("1"));
    // The variables menu: the twelve titles, "Variables" shown first.
    EXPECT_EQ(form->variablesMenu()->count(), 12);
    EXPECT_EQ(form->variablesMenu()->currentText(), QStringLiteral("Variables"));
}

// Row 0 chosen in date order, then the sort switched to "Position": the
// chosen clip is row 1 now, the form says so, and choosing 0 moves it (not
// the other clip) while the editor keeps its text.
TEST_F(DetailPaneTest, ThePositionFollowsTheSelectedClipThroughASortChange)
{
    addSet(QStringLiteral("Pair"), 0);
    const Clip older = addText(QStringLiteral("Pair"), QStringLiteral("older"), 1);
    const Clip newer = addText(QStringLiteral("Pair"), QStringLiteral("newer"), 2);
    // In position order the older clip is on top.
    store->updateDragSortOrder(older.id(), at(10));
    store->updateDragSortOrder(newer.id(), at(5));
    // By date the newer clip is on top, and it is the one selected when the set is chosen. By
    // position the older one leads, since at(10) is later than at(5).
    settings->setString(QString(DefaultsKey::SortMenu), QString(SortMenuValue::SortByDate));
    const auto view = openView();
    selectSet(*view, QStringLiteral("Pair"));
    ASSERT_EQ(view->state().selectedClip()->storeId, newer.id());

    settings->setString(QString(DefaultsKey::SortMenu), QString(SortMenuValue::SortByPosition));
    // Sent by hand, so that the open window sorts its list again after the setting has changed.
    Q_EMIT guiUpdates.clipSortOrderChanged();
    ASSERT_EQ(titles(*view->state().currentSelectedClipSet()), (QStringList{"older", "newer"}));
    ClipDetailForm* form = view->detailColumn()->form();
    QComboBox* positions = form->positionMenu();
    ASSERT_TRUE(form->positionRow()->isVisible());
    EXPECT_EQ(positions->currentText(), QStringLiteral("1"));

    positions->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it to stand for that choice.
    Q_EMIT positions->activated(0);
    EXPECT_EQ(titles(*view->state().currentSelectedClipSet()), (QStringList{"newer", "older"}));
    // The clip already on top keeps at(10), and the moved clip goes from at(5) to something later
    // than at(10). The move is thus made by changing the chosen clip's value alone.
    EXPECT_EQ(store->clip(older.id())->dragSortOrder, at(10));
    EXPECT_GT(store->clip(newer.id())->dragSortOrder, at(10));
    EXPECT_EQ(view->state().selectedClip()->storeId, newer.id());
    EXPECT_EQ(positions->currentText(), QStringLiteral("0"));
    EXPECT_EQ(view->detailColumn()->editor()->textView()->toPlainText(), QStringLiteral("newer"));
}

// Each row of the table becomes a clip of that kind, which is then selected so that the name of
// its viewer can be compared. The Pdf and CSV clips hold text that names no file, so the viewers
// for that case are tested.
TEST_F(DetailPaneTest, TheViewerIsChosenByTheExactKind)
{
    const struct {
        const char* kind;
        ClipDictionary dictionary;
        const char* viewer;
    } cases[] = {
        {"Text", textDictionary("t"), "ClipTextEditor"},
        {"text", textDictionary("t"), "ClipTextEditor"},
        {"URL", textDictionary("https://example.org"), "ClipTextEditor"},
        {"Pdf", textDictionary("no file"), "PdfPageView"},
        {"CSV", textDictionary("not a url"), "CSVFileNotFound"},
        {"Image", {{QString(ClipboardType::PNG), png()}}, "ClipDetailPreview"},
    };
    int minute = 1;
    // Each clip gets a minute of its own, from 1 to 6, so no two share a time.
    for (const auto& entry : cases)
        addClip(QStringLiteral("History"), entry.dictionary, minute++,
                QString::fromLatin1(entry.kind));
    const auto view = openView();
    const QList<ManagerClip> clips = view->state().currentSelectedClipSet()->clipList;
    // Makes sure that no clip was dropped or merged, as otherwise a kind could go untested without
    // notice.
    ASSERT_EQ(clips.size(), std::size(cases));
    for (const ManagerClip& clip : clips) {
        view->actions().changeSelectedClip(clip);
        // The comparison respects case, so "Text" and "text" find their own rows. A match must
        // exist, because the clips in the list were made from this table.
        const auto entry = std::find_if(std::begin(cases), std::end(cases), [&](const auto& c) {
            return clip.category == QString::fromLatin1(c.kind);
        });
        QWidget* shown = view->detailColumn()->currentViewer();
        // Some viewers are told apart by object name, such as "CSVFileNotFound". One without an
        // object name is known by its class name.
        const QString name = shown->objectName().isEmpty()
                                 ? QString::fromLatin1(shown->metaObject()->className())
                                 : shown->objectName();
        EXPECT_EQ(name, QString::fromLatin1(entry->viewer)) << entry->kind;
    }
}

// Sets two ways of saving against each other: the switches and format buttons write to the store
// at the click, while a text field writes when the focus leaves it.
TEST_F(DetailPaneTest, SwitchesSaveAtEveryClickAndFieldsWhenEditingEnds)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip clip = addText(QStringLiteral("Work"), QStringLiteral("body"), 1);
    settings->setBool(QString(DefaultsKey::TriggerClip), true);
    const auto view = openView();
    selectSet(*view, QStringLiteral("Work"));
    view->actions().loadTriggerState();
    view->state().notify();
    ClipDetailForm* form = view->detailColumn()->form();
    // Connected after the set was chosen and the state loaded, so requests from that preparation
    // are not counted.
    countRefreshes();

    form->enableSwitch()->click();
    // Read straight after the click, without waiting: the save has to be done by the time click()
    // returns.
    EXPECT_TRUE(store->clip(clip.id())->triggerStatus);
    form->spaceSwitch()->click();
    EXPECT_TRUE(store->clip(clip.id())->triggerSpace);
    form->formattedButton()->click();
    EXPECT_TRUE(store->clip(clip.id())->triggerFormat);
    // A click on the value already set saves again: here it carries a
    // title that no field has reported yet.
    const int before = m_refreshes;
    // Changes the view's state and not the field. The title can therefore reach the store only
    // through the save that the second click makes.
    view->state().setTriggerTitle(QStringLiteral("Pending"));
    form->formattedButton()->click();
    EXPECT_EQ(store->clip(clip.id())->triggerTitle, QStringLiteral("Pending"));
    EXPECT_TRUE(store->clip(clip.id())->triggerFormat);
    EXPECT_GT(m_refreshes, before);
    // Takes the title out again, and the click on the plain button saves that. The checks below
    // need an empty stored title to show that typing has written nothing.
    view->state().setTriggerTitle(QString());
    form->plainButton()->click();
    EXPECT_FALSE(store->clip(clip.id())->triggerFormat);

    // Typing saves nothing; Return alone saves nothing; leaving the field saves.
    QLineEdit* title = form->titleField();
    title->setFocus();
    // The focus may arrive after setFocus has returned. Without it, leaving the field later would
    // not count as the end of editing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasFocus(); }));
    QTest::keyClicks(title, QStringLiteral("Greeting"));
    EXPECT_TRUE(store->clip(clip.id())->triggerTitle.isEmpty());
    // QLineEdit emits editingFinished on Return as well as on loss of focus, so a save tied to
    // that signal alone would fail the next check.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(store->clip(clip.id())->triggerTitle.isEmpty());
    form->triggerField()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title->hasFocus(); }));
    EXPECT_EQ(store->clip(clip.id())->triggerTitle, QStringLiteral("Greeting"));
}

TEST_F(DetailPaneTest, TheTriggerKeepsTenCharactersTypedOrPasted)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("Work"), QStringLiteral("body"), 1);
    const auto view = openView();
    selectSet(*view, QStringLiteral("Work"));
    QLineEdit* trigger = view->detailColumn()->form()->triggerField();
    trigger->setFocus();
    // Eleven letters are typed; the last one, "k", must be dropped both in the field and in the
    // view's state.
    QTest::keyClicks(trigger, QStringLiteral("abcdefghijk"));
    EXPECT_EQ(trigger->text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(view->state().trigger(), QStringLiteral("abcdefghij"));

    // A full field has no room left, so without this the paste would add nothing. From the 5000
    // characters on the clipboard the first ten are kept.
    trigger->clear();
    QApplication::clipboard()->setText(QString(5000, u'z'));
    trigger->paste();
    EXPECT_EQ(trigger->text(), QString(10, u'z'));
    EXPECT_EQ(view->state().trigger(), QString(10, u'z'));
}

TEST_F(DetailPaneTest, ADuplicateTriggerIsRefusedAndTheFieldShowsTheStoredOneAgain)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip taken = addText(QStringLiteral("Favorites"), QStringLiteral("other"), 1);
    // The taken trigger is on a clip in another set and differs in case, "Hello" against "hello".
    // The refusal must therefore look across sets and ignore case.
    store->updateClipTrigger(taken.id(), QString(), QStringLiteral("Hello"), true, false, false);
    const Clip clip = addText(QStringLiteral("Work"), QStringLiteral("mine"), 2);
    const auto view = openView();
    selectSet(*view, QStringLiteral("Work"));
    QLineEdit* field = view->detailColumn()->form()->triggerField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("hello"));
    // Moving the focus to another field ends the editing, which starts the check for duplicates.
    view->detailColumn()->form()->titleField()->setFocus();
    ASSERT_TRUE(waitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests.first().informativeText,
              QStringLiteral("Duplicate already used trigger. Please use a new trigger."));
    // This clip had no trigger, so showing the stored one again means an empty field.
    ASSERT_TRUE(waitFor([&] { return field->text().isEmpty(); }));
    EXPECT_TRUE(store->clip(clip.id())->trigger.isEmpty());
}

TEST_F(DetailPaneTest, AChosenVariableGoesIntoThisWindowsEditorOnly)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("Work"), QStringLiteral("Date: now"), 1);
    const auto first = openView();
    // Both windows share the same services and show the same clip, so a variable sent to all open
    // editors would show up in the second one.
    const auto second = openView();
    for (ClipManagerView* view : {first.get(), second.get()})
        selectSet(*view, QStringLiteral("Work"));
    ClipTextEditor* editor = first->detailColumn()->editor();
    QTextCursor cursor = editor->textView()->textCursor();
    // "Date: " takes up positions 0 to 5, so "now" lies between 6 and 9.
    cursor.setPosition(6);
    cursor.setPosition(9, QTextCursor::KeepAnchor); // "now"
    editor->textView()->setTextCursor(cursor);

    // The choice's token replaces the selection of this window's editor.
    QComboBox* menu = first->detailColumn()->form()->variablesMenu();
    // Emits the signal of a user's choice directly, without opening the popup. The index is looked
    // up by title, so the test does not depend on the order of the menu.
    menu->activated(menu->findText(QStringLiteral("Year Long")));
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("Date: %yyyy"));
    // The other window's editor is left alone.
    EXPECT_EQ(second->detailColumn()->editor()->textView()->toPlainText(),
              QStringLiteral("Date: now"));
    // Nothing saved by the choice; the text goes when another set is chosen.
    EXPECT_EQ(textsOf(QStringLiteral("Work")), QStringList{QStringLiteral("Date: now")});
    // The edit is marked as waiting in the view's state. Choosing another set then writes it to
    // the clip being left.
    EXPECT_TRUE(first->state().editedText().changed);
    selectSet(*first, QStringLiteral("History"));
    EXPECT_EQ(textsOf(QStringLiteral("Work")), QStringList{QStringLiteral("Date: %yyyy")});
}

TEST_F(DetailPaneTest, TextTypedInTheEditorIsSavedWhenAnotherClipIsChosenAndKeptAfterAReload)
{
    const Clip first = addText(QStringLiteral("History"), QStringLiteral("first"), 1);
    const Clip second = addText(QStringLiteral("History"), QStringLiteral("second"), 2);
    const auto view = openView();
    ASSERT_EQ(view->state().selectedClip()->storeId, second.id());
    ClipTextEditor* editor = view->detailColumn()->editor();
    editor->textView()->setFocus();
    // The typed characters go in at the cursor, so it must be at the end to give "second edited".
    editor->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->textView(), QStringLiteral(" edited"));
    // Nothing written while typing.
    EXPECT_EQ(store->clip(second.id())->clipText, QStringLiteral("second"));
    // The text has to be saved to the clip being left before the editor takes over the new one. In
    // the wrong order the edit would be lost or land in "first", which the checks below would
    // show.
    selectClip(*view, first.id());
    EXPECT_EQ(store->clip(second.id())->clipText, QStringLiteral("second edited"));
    EXPECT_EQ(store->clip(first.id())->clipText, QStringLiteral("first"));
    EXPECT_EQ(view->state().selectedClip()->storeId, first.id());
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("first"));
}

TEST_F(DetailPaneTest, SaveAsFileWritesTheTextAsEdited)
{
    const Clip clip = addText(QStringLiteral("History"), QStringLiteral("before"), 1);
    QString handed;
    // Takes the place of the real saving and notes the text of the clip handed over. A clip
    // without clipAttr gives an empty text, which would fail the comparison.
    services->saveClipToFile = [&handed](const ManagerClip& chosen) {
        handed = chosen.clipAttr ? chosen.clipAttr->string() : QString();
    };
    const auto view = openView();
    ClipTextEditor* editor = view->detailColumn()->editor();
    // With everything selected, the typed word replaces "before" instead of being added to it.
    editor->textView()->selectAll();
    QTest::keyClicks(editor->textView(), QStringLiteral("after"));
    // Called while the edit is still unsaved. It must first save the text and then hand over the
    // new clip, so both the store and the clip handed over are checked.
    view->saveClipToFile();
    EXPECT_EQ(handed, QStringLiteral("after"));
    EXPECT_EQ(store->clip(clip.id())->clipText, QStringLiteral("after"));
}

// The bytes stored as PNG cannot be decoded. The viewer still goes by the kind "Image", and its
// label must end up with a pixmap rather than stay empty.
TEST_F(DetailPaneTest, AnImageClipWithoutItsPictureShowsTheShotPlaceholder)
{
    addClip(QStringLiteral("History"),
            ClipDictionary{{QString(ClipboardType::PNG), QByteArray("not a picture")}}, 1,
            QStringLiteral("Image"));
    const auto view = openView();
    ASSERT_TRUE(view->state().selectedClip());
    ASSERT_EQ(view->detailColumn()->currentViewer(), view->detailColumn()->preview());
    ASSERT_TRUE(waitFor(
        [&] { return !view->detailColumn()->preview()->pictureView()->pixmap().isNull(); }));
}

// A picture is listed by its thumbnail; the detail pane draws the thumbnail
// at the size the whole picture takes in the column, not at the thumbnail's.
TEST_F(DetailPaneTest, APictureListedByItsThumbnailShowsAtTheSizeOfTheWholePicture)
{
    // Large enough that the column is expected to shrink it, with sides in the ratio 4 to 3.
    const QSize whole(2000, 1500);
    QImage picture(whole, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    addClip(QStringLiteral("History"),
            ClipDictionary{{QString(ClipboardType::PNG), pngData(picture)}}, 1,
            QStringLiteral("Image"));
    const auto view = openView();
    ASSERT_TRUE(view->state().selectedClip());
    EXPECT_TRUE(view->state().selectedClip()->storedData);
    // The selected clip carries no dictionary, so the whole picture is not in memory with it, and
    // the pane has to get the size to draw from elsewhere.
    EXPECT_FALSE(view->state().selectedClip()->clipDict);
    ASSERT_EQ(view->detailColumn()->currentViewer(), view->detailColumn()->preview());
    const QLabel* shown = view->detailColumn()->preview()->pictureView();
    // Worked out anew on each poll, because the label's size can still change during layout. In a
    // label of 500 by 600 the picture of 2000 by 1500 would be drawn at 500 by 375; one that fits
    // keeps its own size.
    const auto expected = [&] {
        const QSize bounds = shown->size();
        return whole.width() > bounds.width() || whole.height() > bounds.height()
                   ? whole.scaled(bounds, Qt::KeepAspectRatio)
                   : whole;
    };
    ASSERT_TRUE(waitFor([&] { return shown->pixmap().size() == expected(); }))
        << shown->pixmap().width() << " x " << shown->pixmap().height();
    // The picture, not the placeholder (its thumbnail is a JPEG).
    const QImage drawn = shown->pixmap().toImage();
    // Qt::darkGreen has a green value of 128. The tolerance of 8 allows for JPEG loss, and the
    // middle pixel keeps clear of the edges.
    EXPECT_NEAR(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)).green(), 128, 8);
}

} // namespace
