// The picker window offscreen, on the real emoji table, with the engine's
// paste replaced by a recorder.

#include "emoji/window/EmojiWindow.h"
#include "emoji/database/BuiltinEmojiDatabase.h"
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/window/AccessibleEmojiGrid.h"
#include "emoji/window/EmojiCategoryBar.h"
#include "emoji/window/EmojiGridModel.h"
#include "emoji/window/EmojiGridView.h"
#include "emoji/window/HoverButton.h"
#include "emoji/window/SkinTonePopup.h"
#include "foundation/controls/SearchField.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"

#include "AccessibleNames.h"
#include "ConsoleCapture.h"
#include "TextCase.h"
#include "Tools.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kFrequentlyUsed(BuiltinEmojiDatabase::kFrequentlyUsed);
const QString kThumbsUp = q("\xF0\x9F\x91\x8D");

class EmojiWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        alert = std::make_unique<Alert>(&presenter, settings.get());
        frequent = std::make_unique<FrequentEmojiDB>(*settings);
        // Another application is in front: a pick pastes at once.
        desktopApps.setFrontmostApplicationNamed(QStringLiteral("gedit"));
    }
    void TearDown() override { window.reset(); }

    EmojiWindow& open()
    {
        EmojiPickerServices services{*settings, desktopApps, *alert};
        services.pasteEmoji = [this](const QString& emoji) {
            pasted.append(emoji);
            return outcome;
        };
        services.frequentEmoji = frequent.get();
        window = std::make_unique<EmojiWindow>(services);
        window->showWindow();
        window->resetSearchField();
        return *window;
    }

    QStringList sectionTitles() const
    {
        QStringList titles;
        for (const EmojiGridModel::Section& section : window->gridModel->sections())
            titles.append(section.title);
        return titles;
    }
    // The cell of the first emoji with exactly this name, searched for.
    QModelIndex cellNamed(const QString& name)
    {
        window->customSearchField->setText(name);
        const QList<Emoji>& found = window->gridModel->sections().first().emoji;
        for (qsizetype i = 0; i < found.size(); ++i)
            if (found.at(i).metadata == name)
                return window->gridModel->index(int(i), 0, window->gridModel->index(0, 0));
        return {};
    }
    void click(const QModelIndex& index, bool twice = false)
    {
        const QPoint centre = window->collectionView->visualRect(index).center();
        QWidget* viewport = window->collectionView->viewport();
        // As the window system delivers a double click: a click, then the
        // second press as a double-click event.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
        if (twice)
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    }
    QStringList frequentStrings() const
    {
        QStringList strings;
        for (const EmojiItem& item : frequent->load())
            strings.append(item.string);
        return strings;
    }

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    FakeAlertPresenter presenter;
    std::unique_ptr<Alert> alert;
    FakeDesktopApplications desktopApps;
    std::unique_ptr<FrequentEmojiDB> frequent;
    std::unique_ptr<EmojiWindow> window;
    QStringList pasted;
    Clipboard::EmojiPaste outcome = Clipboard::EmojiPaste::Pasted;
};

} // namespace

TEST_F(EmojiWindowTest, OpensOnTheSectionsInTheCategoryBarsOrderWithAnEmptyFocusedSearchField)
{
    EmojiWindow& picker = open();
    EXPECT_EQ(sectionTitles(),
              (QStringList{q("Smileys & People"), q("Animals & Nature"), q("Food & Drink"),
                           q("Activities"), q("Travel & Places"), q("Objects"), q("Symbols"),
                           q("Flags")}));
    EXPECT_TRUE(picker.collectionView->showSectionHeaders());
    EXPECT_TRUE(picker.customSearchField->text().isEmpty());
    EXPECT_FALSE(picker.customSearchField->isCollapsed());
    EXPECT_TRUE(waitFor([&] { return picker.customSearchField->hasFocus(); }, 2000));
    EXPECT_TRUE(waitFor([&] { return !picker.customSearchField->isAnimating(); }, 2000));
    EXPECT_EQ(picker.customSearchField->width(), SearchField::kExpandedWidth);
    EXPECT_EQ(picker.categoryBar->imageOf(1), q("recently_used_selected"));
    EXPECT_EQ(picker.collectionView->verticalScrollBar()->value(), 0);
    // Nine columns of 40-point cells.
    EXPECT_EQ(picker.collectionView->columnCount(), 9);

    // Closing only hides it; the toggle's next opening finds it as it was.
    picker.closeBtnClicked();
    EXPECT_FALSE(picker.isVisible());
    picker.showWindow();
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(EmojiWindowTest, SearchKeepsOnlyNamesWithTheTermAndClearingBringsTheSectionsBack)
{
    EmojiWindow& picker = open();
    const struct {
        QString term;
        int count;
    } cases[] = {
        {q("thumbs"), 2}, {q("THUMBS UP"), 1}, {q("flag germany"), 1}, {q("kiss woman man"), 1},
        {kThumbsUp, 0},   {q(".*"), 0},        {q("(("), 0},           {QString(10000, u'x'), 0},
    };
    for (const auto& c : cases) {
        picker.customSearchField->setText(c.term);
        ASSERT_EQ(picker.gridModel->rowCount(), 1) << c.term.left(20).toStdString();
        const QList<Emoji>& found = picker.gridModel->sections().first().emoji;
        EXPECT_EQ(found.size(), c.count) << c.term.left(20).toStdString();
        for (const Emoji& emoji : found)
            EXPECT_TRUE(emoji.metadata.contains(c.term, Qt::CaseInsensitive))
                << emoji.metadata.toStdString();
        EXPECT_FALSE(picker.collectionView->showSectionHeaders());
    }
    picker.customSearchField->clear();
    EXPECT_EQ(picker.gridModel->rowCount(), 8);
    EXPECT_TRUE(picker.collectionView->showSectionHeaders());

    // A category tap while a term is shown clears the search first.
    picker.customSearchField->setText(q("thumbs"));
    picker.selectCategory(4);
    EXPECT_TRUE(picker.customSearchField->text().isEmpty());
    EXPECT_EQ(picker.gridModel->rowCount(), 8);
}

TEST_F(EmojiWindowTest, EachSlotScrollsToItsSectionByNameWhereverFrequentlyUsedStands)
{
    const auto expectSlotsFindTheirSections = [this](const char* where) {
        QScrollBar* scroll = window->collectionView->verticalScrollBar();
        const QStringList categories = window->database()->categories();
        for (int tag : {9, 2, 3, 4, 5, 6, 7, 8, 1}) {
            scroll->setValue(scroll->maximum() / 2 + tag);
            const int before = scroll->value();
            window->selectCategory(tag);
            const qsizetype section = categories.indexOf(EmojiCategoryBar::sectionOfSlot(tag));
            if (section < 0) {
                EXPECT_EQ(scroll->value(), before) << where << " slot " << tag;
                continue;
            }
            const int top = *window->collectionView->sectionHeaderTop(int(section));
            EXPECT_EQ(scroll->value(), std::min(top, scroll->maximum()))
                << where << " slot " << tag;
        }
    };
    // Absent: nothing picked yet.
    open();
    ASSERT_FALSE(window->database()->categories().contains(kFrequentlyUsed));
    expectSlotsFindTheirSections("absent");
    EXPECT_EQ(window->database()->categories().indexOf(q("Animals & Nature")), 1);

    // Last: the first pick of this run adds it after the table's sections.
    frequent->add(kThumbsUp, q("thumbs up"));
    window->refreshFrequentlyUsed();
    ASSERT_EQ(window->database()->categories().last(), kFrequentlyUsed);
    expectSlotsFindTheirSections("last");

    // First: stored when the window's database is built.
    open();
    ASSERT_EQ(window->database()->categories().first(), kFrequentlyUsed);
    expectSlotsFindTheirSections("first");
}

TEST_F(EmojiWindowTest, TheBarPagesAndMarks)
{
    EmojiWindow& picker = open();
    // Every section is a slot of the first page, so there is no second page
    // and no arrow to one: slots 1 to 9 show, whatever is tapped.
    ASSERT_FALSE(EmojiCategoryBar::hasSecondPage());
    const struct {
        int tag;
        int markedSlot;
    } taps[] = {{5, 5}, {10, 12}, {13, 13}, {11, 9}, {1, 1}};
    for (const auto& tap : taps) {
        picker.selectCategory(tap.tag);
        EXPECT_EQ(picker.categoryBar->page(), 1) << "tap " << tap.tag;
        QStringList shownImages;
        for (int slot = 1; slot <= EmojiCategoryBar::kSlots; ++slot) {
            const bool marked = picker.categoryBar->imageOf(slot).endsWith(q("_selected"));
            EXPECT_EQ(marked, slot == tap.markedSlot) << "tap " << tap.tag << " slot " << slot;
            const bool shown = picker.categoryBar->button(slot)->isVisibleTo(&picker);
            EXPECT_EQ(shown, slot <= 9) << "tap " << tap.tag << " slot " << slot;
            if (shown)
                shownImages << picker.categoryBar->imageOf(slot).remove(q("_selected"));
        }
        EXPECT_EQ(shownImages.removeDuplicates(), 0)
            << "tap " << tap.tag << ": " << shownImages.join(u' ').toStdString();
    }
    // The page survives closing, and an opening marks slot 1 on it.
    picker.close();
    picker.showWindow();
    EXPECT_EQ(picker.categoryBar->page(), 1);
    EXPECT_EQ(picker.categoryBar->imageOf(1), q("recently_used_selected"));
}

// Every button the bar shows leads somewhere the others don't, and every
// section of the grid has one.
TEST_F(EmojiWindowTest, EveryShownSlotLeadsToASectionOfItsOwn)
{
    EmojiWindow& picker = open();
    frequent->add(kThumbsUp, q("thumbs up"));
    picker.refreshFrequentlyUsed();
    const QStringList categories = picker.database()->categories();
    ASSERT_TRUE(categories.contains(kFrequentlyUsed));
    QStringList reached;
    for (int slot = 1; slot <= EmojiCategoryBar::kSlots; ++slot) {
        // The "next" arrow counts as the section a tap on it goes to.
        if (picker.categoryBar->button(slot)->isVisibleTo(&picker))
            reached << EmojiCategoryBar::sectionOfSlot(slot);
    }
    EXPECT_EQ(reached.removeDuplicates(), 0) << reached.join(u'|').toStdString();
    for (const QString& section : categories)
        EXPECT_TRUE(reached.contains(section)) << section.toStdString();
}

TEST_F(EmojiWindowTest, APopoverShowsTheEmojiAndEveryVariantAndStaysOnScreen)
{
    EmojiWindow& picker = open();
    const struct {
        const char* name;
        int variants;
    } cases[] = {{"thumbs up", 5}, {"handshake", 25}, {"people holding hands", 25}};
    for (const auto& c : cases) {
        const QModelIndex cell = cellNamed(q(c.name));
        ASSERT_TRUE(cell.isValid()) << c.name;
        click(cell);
        ASSERT_TRUE(picker.popover->isVisible()) << c.name;
        const QList<HoverButton*> buttons = picker.popover->buttons();
        ASSERT_EQ(buttons.size(), c.variants + 1) << c.name;
        EXPECT_EQ(buttons.first()->emoji().metadata, q(c.name));
        for (int i = 0; i < c.variants; ++i)
            EXPECT_EQ(buttons.at(i + 1)->emoji(),
                      picker.gridModel->emojiAt(cell)->skinToneVariants.at(i));
        const QRect area = picker.popover->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(picker.popover->frameGeometry())) << c.name;
        if (SkinTonePopup::rowWidth(c.variants) <= area.width())
            EXPECT_EQ(picker.popover->width(), 51 + 40 * c.variants) << c.name;
        // The footer names the emoji clicked.
        EXPECT_TRUE(waitFor([&] { return picker.emojiInfo->text() == q(c.name); }, 1000));
        // A second click on the same cell closes it.
        click(cell);
        EXPECT_FALSE(picker.popover->isVisible()) << c.name;
    }
    // Flags have no variants: no popover.
    click(cellNamed(q("flag Germany")));
    EXPECT_FALSE(picker.popover->isVisible());
}

TEST_F(EmojiWindowTest, AVariantPickPastesItRecordsItAndLeavesTheWindowOpen)
{
    EmojiWindow& picker = open();
    picker.customSearchField->setText(q("thumbs"));
    click(cellNamed(q("thumbs up")));
    ASSERT_TRUE(picker.popover->isVisible());
    HoverButton* tone = picker.popover->buttons().at(3);
    const QString toned = tone->emoji().string;
    EXPECT_EQ(toned, q("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"));
    outcome = Clipboard::EmojiPaste::LeftAsClip;
    tone->click();
    ASSERT_TRUE(waitFor([&] { return !pasted.isEmpty(); }, 3000));
    EXPECT_EQ(pasted, QStringList{toned});
    EXPECT_EQ(frequentStrings(), QStringList{toned});
    EXPECT_FALSE(picker.popover->isVisible());
    EXPECT_TRUE(picker.isVisible());
    // A variant pick never shows the notice, even when the emoji became
    // clip 0.
    EXPECT_TRUE(presenter.requests.isEmpty());
    // Asked the window manager to give the focus back first.
    EXPECT_TRUE(desktopApps.requests().contains(q("activate gedit")));
}

TEST_F(EmojiWindowTest, ADoubleClickPicksAndTellsOnlyWhenTheEmojiBecameClipZero)
{
    EmojiWindow& picker = open();
    const struct {
        const char* name;
        Clipboard::EmojiPaste outcome;
        bool tick; // the notice's check box, when shown
        bool notice;
    } picks[] = {
        {"grinning face", Clipboard::EmojiPaste::Pasted, false, false},
        {"rocket", Clipboard::EmojiPaste::Nothing, false, false}, // excluded: still recorded
        {"thumbs up", Clipboard::EmojiPaste::LeftAsClip, false, true},
        {"red apple", Clipboard::EmojiPaste::LeftAsClip, true, true},
        {"rocket", Clipboard::EmojiPaste::LeftAsClip, false, false}, // ticked before
    };
    QStringList expected;
    bool tick = false;
    presenter.responder = [&tick](const AlertRequest&) { return AlertAnswer{0, tick}; };
    for (const auto& pick : picks) {
        const QModelIndex cell = cellNamed(q(pick.name));
        ASSERT_TRUE(cell.isValid()) << pick.name;
        const QString emoji = picker.gridModel->emojiAt(cell)->string;
        outcome = pick.outcome;
        const qsizetype notices = presenter.requests.size();
        tick = pick.tick;
        const qsizetype before = pasted.size();
        click(cell, true);
        ASSERT_TRUE(waitFor([&] { return pasted.size() == before + 1; }, 3000)) << pick.name;
        EXPECT_EQ(pasted.last(), emoji);
        waitFor([] { return false; }, 50);
        EXPECT_EQ(presenter.requests.size(), notices + (pick.notice ? 1 : 0)) << pick.name;
        if (pick.notice) {
            const AlertRequest& notice = presenter.requests.last();
            EXPECT_EQ(notice.messageText, q("Tessarine"));
            EXPECT_EQ(notice.informativeText, q("Copied to clip 0."));
            EXPECT_EQ(notice.suppressionTitle, q("I understand. Do not show this message again."));
        }
        expected.removeAll(emoji);
        expected.prepend(emoji);
        EXPECT_EQ(frequentStrings(), expected) << pick.name;
        EXPECT_TRUE(picker.isVisible());
    }
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::FirstTimeOnly));
    // The section comes last in this run, most recent first, no repeats.
    picker.customSearchField->clear();
    EXPECT_EQ(sectionTitles().last(), kFrequentlyUsed);
    QStringList section;
    for (const Emoji& emoji : picker.gridModel->sections().last().emoji)
        section.append(emoji.string);
    EXPECT_EQ(section, expected);
}

TEST_F(EmojiWindowTest, AfterARestartFrequentlyUsedIsTheFirstSection)
{
    open();
    frequent->add(kThumbsUp, q("thumbs up"));
    window.reset();
    frequent = std::make_unique<FrequentEmojiDB>(*settings);
    EmojiWindow& picker = open();
    EXPECT_EQ(sectionTitles().first(), kFrequentlyUsed);
    EXPECT_EQ(picker.gridModel->sections().first().emoji.first().string, kThumbsUp);
}

TEST_F(EmojiWindowTest, AMissingTableGivesOneLineAndAnEmptyPicker)
{
    EmojiPickerServices services{*settings, desktopApps, *alert};
    services.tablePath = folder.filePath(q("nowhere.csv"));
    ConsoleCapture console;
    EmojiWindow picker(services);
    picker.showWindow();
    picker.resetSearchField();
    picker.customSearchField->setText(q("thumbs"));
    picker.selectCategory(3);
    EXPECT_EQ(console.lines().filter(q("emoji")),
              QStringList{q("Missing emoji.csv in EmojiPickerUI bundle")});
    EXPECT_EQ(picker.gridModel->rowCount(), 0);
    EXPECT_EQ(picker.database(), nullptr);
}

// A screen reader reads the grid as a list of the sections' titles
// (headings) and their emoji (named by their Unicode names); an emoji's
// "Press" picks it as a double click does. The category bar's slots are
// named by their sections.
TEST_F(EmojiWindowTest, TheGridAndTheBarAreReadThroughTheAccessibilityInterface)
{
    installAccessibleEmojiGrid();
    EmojiWindow& picker = open();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(picker.collectionView);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->role(), QAccessible::List);
    EXPECT_EQ(grid->text(QAccessible::Name), q("Emoji"));
    int emoji = 0;
    for (const EmojiGridModel::Section& section : picker.gridModel->sections())
        emoji += int(section.emoji.size());
    EXPECT_EQ(grid->childCount(), emoji + int(picker.gridModel->sections().size()));
    QAccessibleInterface* heading = grid->child(0);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), q("Smileys & People"));
    QAccessibleInterface* first = grid->child(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name),
              picker.gridModel->sections().first().emoji.first().metadata);
    EXPECT_EQ(first->text(QAccessible::Description),
              picker.gridModel->sections().first().emoji.first().string);
    EXPECT_EQ(grid->indexOfChild(first), 1);
    EXPECT_EQ(first->parent(), grid);
    EXPECT_FALSE(first->state().offscreen);
    EXPECT_TRUE(grid->child(grid->childCount() - 1)->state().offscreen);
    ASSERT_TRUE(first->actionInterface());
    EXPECT_EQ(first->actionInterface()->actionNames(), (QStringList{q("Press"), q("ShowMenu")}));

    // A search replaces the content: what was read before is no longer valid.
    const QModelIndex rocket = cellNamed(q("rocket"));
    ASSERT_TRUE(rocket.isValid());
    EXPECT_FALSE(first->isValid());
    const int position = picker.collectionView->listPosition(rocket);
    QAccessibleInterface* found = grid->child(position);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(QAccessible::Name), q("rocket"));
    found->actionInterface()->doAction(q("Press"));
    EXPECT_TRUE(waitFor([&] { return pasted == QStringList{q("\xF0\x9F\x9A\x80")}; }, 3000))
        << pasted.join(u' ').toStdString();

    EXPECT_EQ(picker.categoryBar->button(2)->accessibleName(), q("Smileys & People"));
    EXPECT_EQ(picker.categoryBar->button(10)->accessibleName(), q("More categories"));
}

// Tab brings the keyboard to the grid, on its first emoji; the arrow keys
// move along the rows and columns, Return picks.
TEST_F(EmojiWindowTest, TheKeyboardMovesThroughTheGridAndPicks)
{
    EmojiWindow& picker = open();
    EmojiGridView* grid = picker.collectionView;
    // Focus reaches a widget only in the active window.
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    grid->setFocus(Qt::TabFocusReason);
    const QModelIndex smileys = picker.gridModel->index(0, 0);
    auto at = [&](int item) { return picker.gridModel->index(item, 0, smileys); };
    EXPECT_EQ(grid->selectedIndex(), at(0));
    const struct {
        int key;
        int item;
    } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 1 + grid->columnCount()},
                 {Qt::Key_Up, 1},    {Qt::Key_Left, 0},
                 {Qt::Key_Left, 0}, // nothing before the first emoji
                 {Qt::Key_Right, 1}};
    for (const auto& move : moves) {
        QTest::keyClick(grid, Qt::Key(move.key));
        EXPECT_EQ(grid->selectedIndex(), at(move.item)) << move.key;
    }
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return pasted.size() == 1; }, 3000));
    EXPECT_EQ(pasted.value(0), picker.gridModel->emojiAt(at(1))->string);
}

// From the keyboard alone: Tab reaches the close button, named "Close", and
// Escape closes the picker from the search field and from the grid. Every
// field and list of the picker is named for a screen reader.
TEST_F(EmojiWindowTest, EscapeClosesThePickerAndTabReachesItsCloseButton)
{
    installAccessibleEmojiGrid();
    EmojiWindow& picker = open();
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    ASSERT_TRUE(waitFor([&] { return picker.customSearchField->hasFocus(); }, 2000));
    ASSERT_TRUE(waitFor([&] { return !picker.customSearchField->isAnimating(); }, 2000));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(picker.customSearchField)->text(QAccessible::Name),
        q("Search emoji"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker.closeButton)->text(QAccessible::Name),
              q("Close"));
    EXPECT_EQ(namelessControls(&picker), QStringList());
    QStringList buttons;
    for (QToolButton* button : picker.findChildren<QToolButton*>()) {
        if (button->isVisible() &&
            QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty())
            buttons << button->objectName();
    }
    EXPECT_EQ(buttons, QStringList()) << "buttons without a name";

    QTest::keyClick(picker.customSearchField, Qt::Key_Tab);
    EXPECT_TRUE(picker.closeButton->hasFocus());
    QTest::keyClick(picker.closeButton, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());

    picker.showWindow();
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    picker.collectionView->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker.collectionView, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(pasted.isEmpty());
}

// Return and Enter press the Close button that has the keyboard, as Space
// does; nothing is pasted.
TEST_F(EmojiWindowTest, ReturnPressesTheFocusedCloseButton)
{
    EmojiWindow& picker = open();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        picker.showWindow();
        picker.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        picker.closeButton->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(picker.closeButton->hasFocus());
        QTest::keyClick(picker.closeButton, key);
        EXPECT_FALSE(picker.isVisible()) << key;
    }
    EXPECT_TRUE(pasted.isEmpty());
}

// What the README tells a keyboard user is how the picker's keys go: Down
// from the search into the grid, Tab to the Close button and then the grid.
TEST_F(EmojiWindowTest, TheReadmeSaysHowTheKeyboardReachesTheGrid)
{
    QFile readme(QStringLiteral(TESSARINE_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    EXPECT_TRUE(text.contains(q("in the emoji picker Down goes from the search into the grid (Tab "
                                "reaches the Close button first, then the grid)")))
        << "the README says otherwise";

    EmojiWindow& picker = open();
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    picker.customSearchField->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(picker.customSearchField, Qt::Key_Tab);
    EXPECT_TRUE(picker.closeButton->hasFocus());
    QTest::keyClick(picker.closeButton, Qt::Key_Tab);
    EXPECT_TRUE(picker.collectionView->hasFocus());
    picker.customSearchField->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(picker.customSearchField, Qt::Key_Down);
    EXPECT_TRUE(picker.collectionView->hasFocus());
}

// Down from the search field goes into the grid: on the first match while a
// search shows, on the first emoji without one.
TEST_F(EmojiWindowTest, DownFromTheSearchGoesIntoTheGrid)
{
    EmojiWindow& picker = open();
    EmojiGridView* grid = picker.collectionView;
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    for (const QString& term : {q("rocket"), QString()}) {
        SCOPED_TRACE(term.toStdString());
        picker.customSearchField->setFocus(Qt::OtherFocusReason);
        picker.customSearchField->clear();
        grid->setSelectedIndex(QModelIndex());
        if (!term.isEmpty())
            QTest::keyClicks(picker.customSearchField, term);
        ASSERT_TRUE(picker.customSearchField->hasFocus());
        QTest::keyClick(picker.customSearchField, Qt::Key_Down);
        EXPECT_TRUE(grid->hasFocus());
        const QModelIndex first = picker.gridModel->index(0, 0, picker.gridModel->index(0, 0));
        EXPECT_EQ(grid->selectedIndex(), first);
        if (!term.isEmpty()) {
            ASSERT_TRUE(picker.gridModel->emojiAt(first));
            EXPECT_TRUE(picker.gridModel->emojiAt(first)->metadata.contains(term));
        }
        // The arrow keys go on in the grid.
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_TRUE(grid->hasFocus());
    }
}
