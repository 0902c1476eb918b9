// The preferences window's frame: pane slots, selection, size, openers and
// closing, and the header's help sections.

#include "PreferencesFixture.h"

#include "ConsoleCapture.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/window/AccessiblePreferences.h"
#include "preferences/window/PaneDescriptions.h"
#include "preferences/window/PaneHeader.h"
#include "preferences/window/PaneIcons.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesToolBar.h"
#include "preferences/window/PreferencesWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A pane of a given size that counts its appearances, with tabs when asked.
class SizedPane : public PreferencesPane {
public:
    // The field is made whatever the number of tabs, so a test can always type into the pane or
    // give it the focus. With tabs left at 0 no tab widget is made and tabView() returns null;
    // with 7 the tabs have the indexes 0 to 6. The counter belongs to the caller and must outlive
    // the pane, which keeps only the pointer.
    SizedPane(QSize size, int* appearances, int tabs = 0) : m_appearances(appearances)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        if (tabs > 0) {
            m_tabs = new QTabWidget;
            for (int i = 0; i < tabs; ++i)
                m_tabs->addTab(new QWidget, QString::number(i));
            column->addWidget(m_tabs);
        }
        field = new QLineEdit;
        column->addWidget(field);
        // A fixed size overrides what the layout would ask for, so a test can work out the
        // window's height from the numbers it passed in.
        setFixedSize(size);
    }
    void prepareToShow() override { ++*m_appearances; }
    QTabWidget* tabView() const override { return m_tabs; }

    QLineEdit* field = nullptr;

private:
    int* m_appearances;
    QTabWidget* m_tabs = nullptr;
};

// The controller is given the address of desktopApps, so desktopApps is declared first: it is then
// built before the controller and destroyed after it.
class PreferencesWindowTest : public ::testing::Test {
protected:
    PreferencesWindowTest() { std::fill(std::begin(appearances), std::end(appearances), 0); }

    // Fills a slot with a recipe, not a pane: made[index] stays null and appearances[index] stays
    // 0 until the controller calls the factory.
    void addPane(int index, QSize size, int tabs = 0)
    {
        // The lambda runs long after addPane() has returned, so the index, size and tabs are
        // captured by value. A reference to them would dangle.
        controller.setPaneFactory(index, [this, index, size, tabs] {
            auto* pane = new SizedPane(size, &appearances[index], tabs);
            made[index] = pane;
            return pane;
        });
    }

    FakeDesktopApplications desktopApps;
    PreferencesWindow controller{&desktopApps};
    int appearances[PrefsPane::Count];
    SizedPane* made[PrefsPane::Count] = {};
};

} // namespace

TEST_F(PreferencesWindowTest, EmptySlotsHaveTheirButtonsDisabledAndCanNotBeSelected)
{
    addPane(PrefsPane::General, QSize(500, 300));
    // Asking for the window is enough to get a pane selected; it needn't be shown first.
    controller.window();
    // System has no pane yet: the first pane there is shows.
    EXPECT_EQ(controller.selectedPane(), PrefsPane::General);
    for (int index = 0; index < PrefsPane::Count; ++index)
        EXPECT_EQ(controller.toolBar()->button(index)->isEnabled(), index == PrefsPane::General)
            << index;
    // Neither tap has a pane behind it: Stats is an empty slot, and 42 was never given a factory.
    // Both must leave the selection alone.
    controller.toolBarItemTapped(PrefsPane::Stats);
    controller.toolBarItemTapped(42);
    EXPECT_EQ(controller.selectedPane(), PrefsPane::General);
    // A pane added later gets its button.
    addPane(PrefsPane::Stats, QSize(300, 200));
    // The window and its tool bar exist by now, so setting a factory has to update the button in
    // place.
    EXPECT_TRUE(controller.toolBar()->button(PrefsPane::Stats)->isEnabled());
    EXPECT_EQ(made[PrefsPane::Stats], nullptr) << "made only when first selected";
}

TEST_F(PreferencesWindowTest, SystemIsTheFirstPaneAndEverySelectionShowsThePaneAnew)
{
    addPane(PrefsPane::System, QSize(400, 300));
    addPane(PrefsPane::General, QSize(500, 300));
    controller.showWindow();
    EXPECT_EQ(controller.selectedPane(), PrefsPane::System);
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Tessarine Preferences - System"));
    EXPECT_EQ(appearances[PrefsPane::System], 1);
    // Calling the signal runs what is connected to it with no mouse event. The pane is therefore
    // selected on the press, not on the release.
    controller.toolBar()->button(PrefsPane::General)->pressed();
    EXPECT_EQ(controller.window()->windowTitle(),
              QStringLiteral("Tessarine Preferences - General"));
    EXPECT_TRUE(made[PrefsPane::General]->isVisible());
    EXPECT_FALSE(made[PrefsPane::System]->isVisible());
    // The pane shown already, pressed again: shown anew.
    controller.toolBarItemTapped(PrefsPane::General);
    // One appearance came from the button and the second from the tap on the pane already in
    // front.
    EXPECT_EQ(appearances[PrefsPane::General], 2);
    const QPalette selected = controller.toolBar()->button(PrefsPane::General)->palette();
    const QPalette other = controller.toolBar()->button(PrefsPane::System)->palette();
    EXPECT_EQ(selected.color(QPalette::ButtonText), QColor(42, 132, 210));
    EXPECT_EQ(other.color(QPalette::ButtonText), QColor(153, 153, 153));
}

// The README tells a new user which pane the window opens on: the one it
// does open on with every pane there.
TEST_F(PreferencesWindowTest, TheReadmeNamesThePaneTheWindowFirstOpensOn)
{
    // With no slot empty, the pane selected is the window's real first choice and not a fallback
    // for a missing one.
    for (int index = 0; index < PrefsPane::Count; ++index)
        addPane(index, QSize(400, 300));
    controller.showWindow();
    const PaneDescription* first = paneDescription(controller.selectedPane());
    // A fatal check, since the label is read through this pointer at the end.
    ASSERT_NE(first, nullptr);

    QFile readme(QStringLiteral(TESSARINE_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // The README's lines are wrapped, and the pattern has single spaces between words.
    // simplified() turns each line break or run of blanks into one space, so wrapping the text
    // anew doesn't break the match.
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    // The part [^.]*? can't cross a full stop, so the pane must be named in the same sentence. The
    // group takes the one word just before "pane": "window on the System pane" would give
    // "System".
    static const QRegularExpression sentence(
        QStringLiteral("\"Preferences\\.\\.\\.\" in the first item's submenu opens the "
                       "preferences window[^.]*?\\b(\\w+) pane"));
    const QRegularExpressionMatch match = sentence.match(text);
    ASSERT_TRUE(match.hasMatch()) << "the README no longer says where Preferences... opens";
    EXPECT_EQ(match.captured(1), QString(first->label));
}

TEST_F(PreferencesWindowTest, TheWindowFitsEachPaneKeepingItsTopLeftCorner)
{
    addPane(PrefsPane::System, QSize(700, 600));
    addPane(PrefsPane::General, QSize(720, 250));
    controller.showWindow();
    QWidget* window = controller.window();
    // Moved away from wherever it was first placed, so that a later resize that shifts the corner
    // shows up in pos().
    window->move(100, 80);
    const int toolBarHeight = controller.toolBar()->sizeHint().height();
    // The window is the tool bar with the pane beneath it and nothing more: 600 plus the bar here,
    // 250 plus the bar after the switch. The second height shows that the window shrinks as well
    // as grows.
    EXPECT_EQ(window->height(), 600 + toolBarHeight);
    controller.toolBarItemTapped(PrefsPane::General);
    EXPECT_EQ(window->height(), 250 + toolBarHeight);
    // Only a lower bound: the window has to hold the 720 of the pane but may be wider.
    EXPECT_GE(window->width(), 720);
    EXPECT_EQ(window->pos(), QPoint(100, 80));
    EXPECT_TRUE(controller.toolBar()->isVisible());
}

TEST_F(PreferencesWindowTest, OpenersSelectAPaneAndTabAndTheLastPaneStays)
{
    addPane(PrefsPane::System, QSize(400, 300));
    addPane(PrefsPane::General, QSize(500, 300), 7);
    // The window hasn't been shown yet, so this one call has to make the pane, select it and then
    // choose its last tab.
    controller.showPane(PrefsPane::General, 6);
    EXPECT_EQ(controller.selectedPane(), PrefsPane::General);
    EXPECT_EQ(made[PrefsPane::General]->tabView()->currentIndex(), 6);
    // The pane is in front already, and the tab must still change.
    controller.showPane(PrefsPane::General, 1);
    EXPECT_EQ(made[PrefsPane::General]->tabView()->currentIndex(), 1);

    controller.closeWindow();
    EXPECT_FALSE(controller.isVisible());
    // System also has a pane and would be the first choice of a new window. Getting General shows
    // that closing keeps the selection.
    controller.showWindow();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(controller.selectedPane(), PrefsPane::General);

    // A pane that isn't there: the window as it was, one console line.
    ConsoleCapture console;
    controller.showPane(PrefsPane::Advanced);
    EXPECT_EQ(controller.selectedPane(), PrefsPane::General);
    // The captured lines are joined before the search, so the message is found on whichever line
    // it stands.
    EXPECT_TRUE(console.lines()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Advanced preferences are not available")));
}

TEST_F(PreferencesWindowTest, ClosingCommitsTheEditAndGivesTheFocusBack)
{
    addPane(PrefsPane::General, QSize(500, 300));
    // The program that closing the window should bring back to the front. It is set before the
    // window opens, as it would be on a desktop.
    desktopApps.setLastForeignApplication(
        FakeDesktopApplications::makeApplication(QStringLiteral("gedit")));
    controller.showWindow();
    QLineEdit* field = made[PrefsPane::General]->field;
    int committed = 0;
    // A line edit emits editingFinished on Return or when it loses the focus. No Return is typed
    // below, so the commit has to come from closing the window.
    QObject::connect(field, &QLineEdit::editingFinished, [&] { ++committed; });
    controller.window()->activateWindow();
    // A widget has the keyboard focus only while its window is the active one, so setFocus() has
    // to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("typed"));
    controller.closeWindow();
    // Exactly one: 0 would mean a lost edit, 2 an edit committed twice.
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(desktopApps.requests(), QStringList{QStringLiteral("activate gedit")});
}

TEST_F(PreferencesWindowTest, EachTabbedPaneFindsItsManualSection)
{
    // The function is part of the row, so the two panes' lookups share one table and one loop.
    struct Case {
        QLatin1StringView (*anchor)(const QString&);
        const char* identifier;
        const char* section;
    };
    // Not each tab has a section of its own. An empty identifier gives the same section as
    // triggers_tab, and scripts_tab the same as backup_tab.
    const Case cases[] = {
        {generalHelpAnchor, "clips_tab", "#Clips-Prefs"},
        {generalHelpAnchor, "clipbrowser_tab", "#Clip-Browser-Prefs"},
        {generalHelpAnchor, "cliptypes_tab", "#Clip-Types-Prefs"},
        {generalHelpAnchor, "menu_tab", "#Menu-Prefs"},
        {generalHelpAnchor, "sound_tab", "#Sound-Prefs"},
        {generalHelpAnchor, "emoji_tab", "#Emoji-Prefs"},
        {generalHelpAnchor, "triggers_tab", "#General-Prefs"},
        {generalHelpAnchor, "", "#General-Prefs"},
        {advancedHelpAnchor, "backup_tab", "#Backup"},
        {advancedHelpAnchor, "reset_tab", "#Reset"},
        {advancedHelpAnchor, "limits_tab", "#Limits"},
        {advancedHelpAnchor, "scripts_tab", "#Backup"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.anchor(QString::fromLatin1(c.identifier)), QLatin1StringView(c.section))
            << c.identifier;
}

TEST_F(PreferencesWindowTest, EveryPaneHasItsIconInBothLooks)
{
    for (const char* name :
         {"pref_system", "pref_general", "pref_hotkeys", "pref_exclude", "pref_cloud_sync",
          "pref_advance", "pref_share", "pref_script_toolbox", "pref_about", "pref_stats"}) {
        const QString normal = QString::fromLatin1(name);
        // Each name stands for two pictures, such as pref_system and pref_system_on. The sum is
        // turned into a QString because the braces need one type, and Qt can be set to make +
        // yield a string builder instead.
        for (const QString& look : {normal, QString(normal + QStringLiteral("_on"))}) {
            const QImage image = paneIcon(look).pixmap(32, 32).toImage();
            ASSERT_FALSE(image.isNull()) << look.toStdString();
            // Some pixels are painted, in the look's colour.
            const QColor expected =
                look.endsWith(QStringLiteral("_on")) ? selectedPaneColor() : otherPaneColor();
            // One matching pixel is enough, and both loops stop at it. Only fully opaque pixels
            // count, because the smoothed edges of a drawing are partly transparent and their
            // colour may be off by rounding.
            bool painted = false;
            for (int y = 0; y < image.height() && !painted; ++y)
                for (int x = 0; x < image.width() && !painted; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    painted = pixel.alpha() == 255 && pixel.rgb() == expected.rgb();
                }
            EXPECT_TRUE(painted) << look.toStdString();
        }
    }
}

// From the keyboard alone: the strip of pane buttons is one stop of the Tab
// order, on the selected pane; the arrow keys move along it (skipping empty
// slots, stopping at either end) and select as they go; Ctrl+Page Down and
// Ctrl+Tab go to the next pane from inside a pane, Ctrl+Page Up and
// Ctrl+Shift+Tab to the one before, round at either end, with the keyboard
// on the new pane's button.
TEST_F(PreferencesWindowTest, ThePanesAreReachedFromTheKeyboard)
{
    // Installed before the first query below, since Qt keeps the accessible interface it has once
    // made for an object.
    installAccessiblePreferences();
    // Only four slots are filled, which leaves gaps for the arrow keys to jump. They are added out
    // of order, yet System must still be the first pane selected.
    for (int index : {PrefsPane::General, PrefsPane::System, PrefsPane::HotKeys, PrefsPane::About})
        addPane(index, QSize(400, 300));
    controller.showWindow();
    QWidget* window = controller.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    PreferencesToolBar* strip = controller.toolBar();
    // Looks at the real keyboard focus, which could differ from the selected pane. -1 means that
    // no button has it.
    const auto focusedPane = [&] {
        for (int index = 0; index < PrefsPane::Count; ++index) {
            if (strip->button(index)->hasFocus())
                return index;
        }
        return -1;
    };

    // Tab reaches the selected pane's button only.
    made[PrefsPane::System]->field->setFocus();
    QTest::keyClick(made[PrefsPane::System]->field, Qt::Key_Tab);
    EXPECT_EQ(focusedPane(), PrefsPane::System);
    // The other buttons can't be reached with Tab, those with a pane included; that is what makes
    // the strip a single stop.
    for (int index = 0; index < PrefsPane::Count; ++index)
        EXPECT_EQ(bool(strip->button(index)->focusPolicy() & Qt::TabFocus),
                  index == PrefsPane::System)
            << index;
    QAccessibleInterface* tab =
        QAccessible::queryAccessibleInterface(strip->button(PrefsPane::System));
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("System"));
    EXPECT_TRUE(tab->state().selected);
    EXPECT_TRUE(tab->state().focused);
    EXPECT_EQ(tab->parent()->role(), QAccessible::PageTabList);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int pane;
    };
    // Toolbar order: System, General, Hot Keys, ..., About.
    const QList<Step> along{
        {Qt::Key_Left, Qt::NoModifier, PrefsPane::System},
        {Qt::Key_Right, Qt::NoModifier, PrefsPane::General},
        {Qt::Key_Right, Qt::NoModifier, PrefsPane::HotKeys},
        {Qt::Key_End, Qt::NoModifier, PrefsPane::About},
        {Qt::Key_Right, Qt::NoModifier, PrefsPane::About},
        {Qt::Key_Up, Qt::NoModifier, PrefsPane::HotKeys},
        {Qt::Key_Home, Qt::NoModifier, PrefsPane::System},
    };
    // Each step starts where the one before ended, so the order of the table matters. Left on
    // System and Right on About stay put, and Up from About jumps the empty slots to Hot Keys. The
    // key goes to whichever widget has the focus, as the focus moves with the selection.
    for (const Step& step : along) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(step.key), step.modifiers);
        EXPECT_EQ(controller.selectedPane(), step.pane) << step.key;
        EXPECT_EQ(focusedPane(), step.pane) << step.key;
    }
    // About was selected on the way and System is now, so its selected state must have been taken
    // back.
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(strip->button(PrefsPane::About))->state().selected);

    // Carries on from System, where Home left the selection. The last two steps go round the ends:
    // back from System to About, then forward to System. Shift+Tab reaches a Qt widget as
    // Key_Backtab, so that is the key sent.
    const QList<Step> between{
        {Qt::Key_PageDown, Qt::ControlModifier, PrefsPane::General},
        {Qt::Key_Tab, Qt::ControlModifier, PrefsPane::HotKeys},
        {Qt::Key_PageUp, Qt::ControlModifier, PrefsPane::General},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, PrefsPane::System},
        {Qt::Key_PageUp, Qt::ControlModifier, PrefsPane::About},
        {Qt::Key_PageDown, Qt::ControlModifier, PrefsPane::System},
    };
    for (const Step& step : between) {
        // From inside the pane.
        made[controller.selectedPane()]->field->setFocus();
        // The step before left the focus on a button, so the field is focused anew each time;
        // otherwise the keys would be tried on the strip and not inside a pane.
        QTest::keyClick(made[controller.selectedPane()]->field, Qt::Key(step.key), step.modifiers);
        EXPECT_EQ(controller.selectedPane(), step.pane) << step.key;
        EXPECT_EQ(focusedPane(), step.pane) << step.key;
    }
}

TEST_F(PreferencesWindowTest, TheWindowTitleNamesThePaneAsItsButtonDoes)
{
    for (int index = 0; index < PrefsPane::Count; ++index)
        addPane(index, QSize(400, 300));
    controller.showWindow();
    for (int index = 0; index < PrefsPane::Count; ++index) {
        controller.toolBarItemTapped(index);
        // The expected title is built from the button's own text, so a label changed in only one
        // of the two places fails here.
        const QString label = controller.toolBar()->button(index)->text();
        EXPECT_EQ(controller.window()->windowTitle(),
                  QStringLiteral("Tessarine Preferences - ") + label)
            << index;
    }
}
