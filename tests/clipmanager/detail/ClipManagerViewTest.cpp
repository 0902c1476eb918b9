// The clip manager window's content as widgets (offscreen): which columns
// show, the badge and its switch, the toolbar's buttons, alerts, the
// sidebar, and what happens when the content goes and comes back.

#include "AccessibleNames.h"
#include "ClipManagerFixture.h"

#include "app/windows/ClipManagerWindow.h"
#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/detail/ClipDetailForm.h"
#include "clipmanager/detail/ClipInfoBadge.h"
#include "clipmanager/detail/DetailColumn.h"
#include "clipmanager/detail/DetailToolbar.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/panes/ClipSetPane.h"
#include "clipmanager/panes/PlainClipList.h"
#include "clipmanager/panes/PlainClipSetList.h"
#include "foundation/accessibility/AccessibleControls.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the real view over the fixture's store, services and recorded calls, and checks what the
// user would see or hear. A test first fills the store, then opens the view, and then acts in one
// of three ways: by clicking a widget, by calling the view or its actions, or by changing the
// state. The results are read back from the widgets, the state, the store or the fixture's records
// of alerts and outside calls. Work that ends in the event loop has to be waited for before it is
// checked.
class ClipManagerViewTest : public ClipManagerFixture {
protected:
    std::unique_ptr<ClipManagerView> openView()
    {
        auto view = std::make_unique<ClipManagerView>(*services);
        view->resize(900, 500);
        view->show();
        return view;
    }

    // Real encoded data, so the picture's size can be read back from the clip: a 30 by 20 image
    // has to give "30 x 20" in the badge.
    static QByteArray png(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return pngData(image);
    }
};

TEST_F(ClipManagerViewTest, TheDetailColumnShowsOnlyWhileSwitchedOnWithAClipSelected)
{
    addText(QStringLiteral("History"), QStringLiteral("hello"), 1);
    const auto view = openView();
    ClipManagerState& state = view->state();
    EXPECT_TRUE(view->detailColumn()->isVisible());
    EXPECT_TRUE(view->clipListPane()->isVisible());

    state.setDetailShown(false);
    // The setters are followed by notify() before the widgets are looked at; several changes can
    // go under one call, as below.
    state.notify();
    EXPECT_FALSE(view->detailColumn()->isVisible());

    state.setDetailShown(true);
    state.setSelectedClip(std::nullopt);
    state.notify();
    EXPECT_FALSE(view->detailColumn()->isVisible());

    // No set selected: no clip list, but a selected clip still shows.
    state.setSelectedClipSet(std::nullopt);
    // The sample clip belongs to no set in the store, so the column's visibility can come only
    // from the switch and the selected clip, not from a selected set.
    state.setSelectedClip(ManagerClip::sampleClip());
    state.notify();
    EXPECT_FALSE(view->clipListPane()->isVisible());
    EXPECT_TRUE(view->detailColumn()->isVisible());
}

TEST_F(ClipManagerViewTest, TheBadgeFollowsItsSwitchAndTheClipsKind)
{
    addClip(QStringLiteral("History"), ClipDictionary{{QString(ClipboardType::PNG), png(30, 20)}},
            1, QStringLiteral("Image"));
    addText(QStringLiteral("History"), QStringLiteral("text"), 2);
    // The text was added with the higher number and is listed first, so the view opens on it; the
    // picture is at index 1 of the set.
    const auto view = openView();
    ClipInfoBadge* badge = view->detailColumn()->badge();
    QToolButton* toggle = view->detailColumn()->toolbar()->badgeSwitch();
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(toggle->property("imageName").toString(), QStringLiteral("bottom_sidebar"));

    toggle->click();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(toggle->property("imageName").toString(), QStringLiteral("bottom_sidebar_open"));
    // The click has to reach the stored setting too, not just the badge on screen.
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::ToggleStatus));
    EXPECT_FALSE(badge->isImageVariant());
    EXPECT_EQ(badge->lines().size(), 1);

    // A copy of the set, so the clip handed to the action stays valid while the selection it came
    // from changes.
    const ManagerClipSet history = *view->state().currentSelectedClipSet();
    view->actions().changeSelectedClip(history.clipList.at(1));
    EXPECT_TRUE(badge->isImageVariant());
    EXPECT_EQ(badge->lines().value(1), QStringLiteral("Resolution: 30 x 20  Type: PNG"));

    // The badge sits above the column's bottom edge, within the column.
    const QRect column = view->detailColumn()->rect();
    EXPECT_TRUE(column.contains(badge->geometry())) << badge->geometry().y();
    // The widget reaches kGrowMargin beyond the box it draws, so its own bottom may lie that much
    // inside the padding; the box itself keeps the full padding.
    EXPECT_LE(badge->geometry().bottom(),
              column.bottom() - DetailColumn::kBadgeBottomPadding + ClipInfoBadge::kGrowMargin);
}

// A screen reader names every field, list, pop-up and button of the window
// (a button by what it does, not by the sign it shows), with a user set's
// trigger form and the badge showing.
TEST_F(ClipManagerViewTest, EveryControlHasAName)
{
    // Installed before the view is built, so the controls are created with it already in place.
    installAccessibleControls();
    addSet(QStringLiteral("Recipes"), 1);
    addText(QStringLiteral("Recipes"), QStringLiteral("copper meadow"), 2);
    const auto view = openView();
    const ClipManagerModel& sets = view->state().container();
    // Has to stop the test here: a missing set gives a negative index, which the at() below must
    // not get.
    ASSERT_GE(sets.indexOfName(QStringLiteral("Recipes")), 0);
    view->actions().changeSelectedClipSet(sets.at(sets.indexOfName(QStringLiteral("Recipes"))));
    view->detailColumn()->toolbar()->badgeSwitch()->click();
    QApplication::processEvents();
    ASSERT_TRUE(view->detailColumn()->form()->isVisible());
    ASSERT_TRUE(view->detailColumn()->badge()->isVisible());
    // Compared as joined text rather than as a count, so a failure prints which controls lack a
    // name.
    EXPECT_EQ(namelessControls(view.get()).join(u'\n').toStdString(), "");
    // The signs are not the names.
    const QList<QAbstractButton*> buttons = view->findChildren<QAbstractButton*>();
    for (const QAbstractButton* button : buttons) {
        // The accessible name comes first and the button's text stands in when it is empty. A
        // button showing a single sign and having no name of its own gives a name of length 1 and
        // fails below.
        const QString name =
            button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
        if (button->isVisible())
            EXPECT_GT(name.size(), 1) << button->objectName().toStdString();
    }
}

TEST_F(ClipManagerViewTest, TheToolbarsButtonsAskForHelpAndSavingAFile)
{
    addText(QStringLiteral("History"), QStringLiteral("keep me"), 1);
    const auto view = openView();
    view->detailColumn()->toolbar()->helpButton()->click();
    ASSERT_FALSE(desktopApps.requests().isEmpty());
    EXPECT_TRUE(desktopApps.requests().last().endsWith(QStringLiteral("#Clip-Manager")))
        << desktopApps.requests().last().toStdString();
    view->detailColumn()->toolbar()->saveButton()->click();
    // The fixture records the call instead of writing a file; the entry carries the clip's text,
    // which shows that the selected clip was the one handed over.
    EXPECT_TRUE(calls.contains(QStringLiteral("saveToFile keep me")));
}

TEST_F(ClipManagerViewTest, SaveAsFileIsWrittenNearTheSizeOfTheWindowsOtherTexts)
{
    addText(QStringLiteral("History"), QStringLiteral("keep me"), 1);
    const auto view = openView();
    const QFont rest = view->font();
    const QFont save = view->detailColumn()->toolbar()->saveButton()->font();
    // pointSizeF() is -1 for a font sized in pixels, and the comparisons below would then mean
    // nothing. With a 10 pt window font the button may have 10 to 11 pt.
    ASSERT_GT(rest.pointSizeF(), 0);
    EXPECT_GE(save.pointSizeF(), rest.pointSizeF());
    EXPECT_LE(save.pointSizeF(), rest.pointSizeF() * 1.1)
        << save.pointSizeF() << " pt beside " << rest.pointSizeF() << " pt";
}

TEST_F(ClipManagerViewTest, AlertMessagesShowAsErrorAlerts)
{
    const auto view = openView();
    const QString message = QStringLiteral(
        "Cannot create a new Clip without any Clip Set. First Create a new Clip Set.");
    Q_EMIT view->state().alertRequested(message);
    ASSERT_TRUE(waitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Error"));
    EXPECT_EQ(alerts.requests.first().informativeText, message);
    EXPECT_EQ(alerts.requests.first().buttons, QStringList{QStringLiteral("OK")});
    // The first alert has to be over before the next request; otherwise an alert merely held back
    // by it could pass for no alert.
    ASSERT_TRUE(waitFor([&] { return !view->isAlertPending(); }));

    // Without a message: one console line, no alert.
    Q_EMIT view->state().alertRequested(QString());
    settle();
    EXPECT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(printed().join('\n').contains(QLatin1String("without its message")));
}

TEST_F(ClipManagerViewTest, TheSidebarButtonShowsAndHidesTheClipSetPane)
{
    const auto view = openView();
    EXPECT_TRUE(view->clipSetPane()->isVisible());
    view->toggleSidebar();
    EXPECT_FALSE(view->clipSetPane()->isVisible());
    view->toggleSidebar();
    EXPECT_TRUE(view->clipSetPane()->isVisible());

    // The list pane's own toggle switches the detail column.
    Q_EMIT guiUpdates.detailColumnToggleRequested();
    EXPECT_FALSE(view->state().detailShown());
}

// The pane switches (the window's Sidebar, the clip list's two, the
// badge's) are checked while their pane shows, whoever switched it, and a
// screen reader hears the pane switched; a press that a switch's pane
// doesn't follow leaves its state.
TEST_F(ClipManagerViewTest, ThePaneSwitchesShowWhetherTheirPaneShowsAndSayIt)
{
    addText(QStringLiteral("History"), QStringLiteral("hello"), 1);
    ClipManagerWindow window(QSize(900, 500));
    auto* view = new ClipManagerView(*services);
    // The window takes ownership of the view here, so the view is a plain pointer and is never
    // deleted by the test.
    window.setCentralWidget(view);
    window.show();
    auto* sets = view->findChild<QToolButton*>(QStringLiteral("LeftPaneToggle"));
    auto* details = view->findChild<QToolButton*>(QStringLiteral("RightPaneToggle"));
    QToolButton* badge = view->detailColumn()->toolbar()->badgeSwitch();
    QToolButton* sidebar = window.sidebarButton();
    auto* notice = view->findChild<SpokenNotice*>(QStringLiteral("ClipManagerNotice"));
    // findChild looks the widgets up by object name and gives null when one is renamed, so this
    // has to come before their first use.
    ASSERT_TRUE(sets && details && notice);
    QStringList said;
    QObject::connect(notice, &SpokenNotice::spoken, notice,
                     [&said](const QString& text) { said << text; });
    // One digit for each switch, in the order Sidebar, clip sets, details, badge. A button that
    // isn't checkable counts as 0, so "1110" also proves that the first three are checkable.
    const auto states = [&] {
        QString shown;
        for (const QToolButton* each : {sidebar, sets, details, badge})
            shown += each->isCheckable() && each->isChecked() ? u'1' : u'0';
        return shown.toStdString();
    };
    EXPECT_EQ(states(), "1110");

    sets->click();
    EXPECT_FALSE(view->clipSetSidebar()->isVisible());
    // Sidebar and the list's own toggle stand for the same pane, so one click turns both digits
    // off.
    EXPECT_EQ(states(), "0010");
    details->click();
    EXPECT_FALSE(view->detailColumn()->isVisible());
    EXPECT_EQ(states(), "0000");
    // The request every window follows (the Sidebar's second press).
    Q_EMIT guiUpdates.detailColumnToggleRequested();
    EXPECT_TRUE(view->detailColumn()->isVisible());
    EXPECT_EQ(states(), "0010");
    badge->click();
    EXPECT_EQ(states(), "0011");
    view->toggleSidebar();
    EXPECT_EQ(states(), "1111");
    // The Sidebar's press asks the shell, which has not switched anything.
    sidebar->click();
    // A click flips a checkable button by itself; the digit is still 1 only because the button is
    // set back to what its pane shows.
    EXPECT_EQ(states(), "1111");
    // One notice for each of the five real changes, in order, whether a click or a request made
    // them; the Sidebar press that changed nothing adds none.
    EXPECT_EQ(said, (QStringList{"Clip sets hidden", "Clip details hidden", "Clip details shown",
                                 "Clip information shown", "Clip sets shown"}));
}

TEST_F(ClipManagerViewTest, ChoosingRowsInTheListsSelectsSetAndClip)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("Work"), QStringLiteral("work one"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("work two"), 2);
    const auto view = openView();
    PlainClipSetList* sets = view->clipSetPane();
    sets->setCurrentIndex(sets->model()->index(2, 0));
    EXPECT_EQ(view->state().selectedSetName(), QStringLiteral("Work"));
    PlainClipList* clips = view->clipListPane();
    EXPECT_EQ(clips->model()->rowCount(), 2);
    // Choosing a set selects its first row. The later clip is listed first, so row 0 is "work two"
    // and row 1 "work one".
    EXPECT_EQ(clips->currentIndex().row(), 0);
    clips->setCurrentIndex(clips->model()->index(1, 0));
    EXPECT_EQ(view->state().selectedClip()->clipTitle, QStringLiteral("work one"));
    EXPECT_EQ(view->state().editedText().text.string(), QStringLiteral("work one"));
}

TEST_F(ClipManagerViewTest, ReachingTheLastRowLoadsTheNextPage)
{
    // 250 clips make two full pages of 100 and one of 50, so the row count goes 100, 200, 250.
    for (int n = 0; n < 250; ++n)
        addText(QStringLiteral("History"), QStringLiteral("clip %1").arg(n), n);
    const auto view = openView();
    PlainClipList* list = view->clipListPane();
    ASSERT_EQ(list->model()->rowCount(), 100);
    for (int rows : {200, 250}) {
        list->scrollToBottom();
        ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == rows; })) << rows;
        // The load has to be finished before the next scroll, or that scroll would fall into a
        // load still running and might ask for nothing.
        ASSERT_TRUE(waitFor([&] { return !list->isLoadingMore(); }));
    }
    list->scrollToBottom();
    settle();
    EXPECT_EQ(list->model()->rowCount(), 250);
    // Pages count from 0, so the third and last page is 2; the extra scroll at the end must not
    // move it on.
    EXPECT_EQ(view->state().container().at(0).currentPage, 2);
}

TEST_F(ClipManagerViewTest, ClosingSavesAChangedTextAndEmptiesTheModelShowingAgainReloads)
{
    const Clip clip = addText(QStringLiteral("History"), QStringLiteral("before"), 1);
    const auto view = openView();
    view->state().setEditedText(EditedText{AttributedText::plain(QStringLiteral("after")), true});
    view->hide();
    // Read right after hide() with no wait between, so the save has to be done by the time hide()
    // returns.
    EXPECT_EQ(store->clip(clip.id())->clipText, QStringLiteral("after"));
    EXPECT_EQ(view->state().container().count(), 0);
    view->show();
    EXPECT_GT(view->state().container().count(), 0);
    // The model was emptied, so this text can only have come back from the store.
    EXPECT_EQ(view->state().editedText().text.string(), QStringLiteral("after"));
}

TEST_F(ClipManagerViewTest, AChangedTextIsSavedWhenTheProgramQuitsWithTheWindowOpen)
{
    const Clip clip = addText(QStringLiteral("History"), QStringLiteral("before"), 1);
    const auto view = openView();
    view->state().setEditedText(EditedText{AttributedText::plain(QStringLiteral("at quit")), true});
    // Quit..., or SIGTERM: the event loop ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // quit() has no effect before the loop runs, so a zero timer calls it from inside. The view is
    // never hidden here, so the save has to come from the quitting itself.
    qApp->exec();
    EXPECT_EQ(store->clip(clip.id())->clipText, QStringLiteral("at quit"));
}

} // namespace
