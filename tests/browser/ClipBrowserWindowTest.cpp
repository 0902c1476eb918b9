/*
 * Runs the clip browser as a whole, from the controller through window and view down to single
 * boxes, with real key and mouse events against a test store. What the browser asks of the rest of
 * the application goes through callbacks that write short lines into one list, which the tests
 * compare. Pastes and accessibility actions come later through the event loop, so tests wait for
 * them, while menu and manager calls are checked straight after a click. Smaller tests further
 * down take a box without the browser: its size, colours, clicks, drag data and the thumbnails
 * made in the background.
 */
#include "browser/window/ClipBrowserWindow.h"
#include "browser/layout/LineLayout.h"
#include "browser/state/ClipBrowserState.h"
#include "browser/view/AccessibleClipBox.h"
#include "browser/view/BoxActions.h"
#include "browser/view/CardThumbnails.h"
#include "browser/view/ClipBoxView.h"
#include "browser/view/ClipBrowserView.h"
#include "browser/window/ClipBrowserController.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/records/ClipThumbnails.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "StoreTestFixture.h"
#include "store/model/ClipData.h"

#include <algorithm>
#include <cstdlib>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Builds a controller over the test store with recording callbacks. Settings are written before
// the controller is made; a test that wants another side or row writes its own before open().
class ClipBrowserWindowTest : public StoreTestFixture {
protected:
    StoreGuiUpdates guiUpdates{storeEvents};
    void SetUp() override
    {
        StoreTestFixture::SetUp();
        settings->setString(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Right"));
        settings->setInteger(QString(DefaultsKey::CBBoxWidth), 100);
        settings->setInteger(QString(DefaultsKey::CBBoxHeight), 100);
        settings->setInteger(QString(DefaultsKey::CBBoxGap), 10);
        settings->setBool(QString(DefaultsKey::OneXSize), true);
        settings->setBool(QString(DefaultsKey::CBAppTrigger), true);
        settings->setBool(QString(DefaultsKey::CBShowFrontmost), true);
        // Gives the fake desktop a frontmost application, as there would be one when the browser
        // is opened.
        desktopApps.setFrontmostApplicationNamed(QStringLiteral("gedit"));
        folders = std::make_unique<AppFolders>(AppFolders::standardRoots());
        files = std::make_unique<TemporaryFiles>(*folders);

        ClipBrowserServices services{*settings, guiUpdates, desktopApps};
        services.store = store.get();
        services.temporaryFiles = files.get();
        // arg() with two strings fills both places in one pass, so a percent sign in the clip's
        // text isn't taken for a place to fill.
        services.pasteClip = [this](const ClipDictionary& data, const QString& kind) {
            calls << QStringLiteral("paste %1 %2").arg(kind, ClipDictionaryText(data));
        };
        // Puts a single entry into the menu, which is why tests expect one action and can ask for
        // the first one. The logged line has kind and text, such as "menu Text one".
        services.buildActionMenu = [this](QMenu* menu, const ClipActionTarget& target) {
            menu->addAction(QStringLiteral("probe"));
            calls << QStringLiteral("menu %1 %2").arg(target.clipCategory, target.clipAttr);
        };
        // Logs whether the date was valid instead of the date itself, which would differ from run
        // to run.
        services.openClipInManager = [this](const QString& set, const QDateTime& date) {
            calls << QStringLiteral("manager %1 %2")
                         .arg(set,
                              date.isValid() ? QStringLiteral("true") : QStringLiteral("false"));
        };
        services.setKeyIsDown = [this](bool down) { keyIsDown = down; };
        // The two preference callbacks keep preferencesVisible up to date, and
        // isPreferencesVisible answers from it. A test can change the flag by hand to play the
        // user closing the window.
        services.showBrowserPreferences = [this] {
            calls << QStringLiteral("show preferences");
            preferencesVisible = true;
        };
        services.closePreferences = [this] {
            calls << QStringLiteral("close preferences");
            preferencesVisible = false;
        };
        services.isPreferencesVisible = [this] { return preferencesVisible; };
        browser = std::make_unique<ClipBrowserController>(std::move(services));
    }

    void TearDown() override
    {
        // The controller goes first: it was given plain pointers to the store and the temporary
        // files and has to be gone before either is taken down.
        browser.reset();
        files->removeAll();
        StoreTestFixture::TearDown();
    }

    static QString ClipDictionaryText(const ClipDictionary& data)
    {
        return QString::fromUtf8(data.value(QString(ClipboardType::String)));
    }

    void addTexts(const QString& set, const QStringList& texts)
    {
        for (const QString& text : texts)
            store->addNewClip(set, textDictionary(text), text);
    }

    // Looks the box up anew at each call, since the view's boxes can change with the shown set. A
    // position past the end gives null, which click() turns into a failure; a negative one isn't
    // caught.
    ClipBoxView* box(int at) const
    {
        const QList<ClipBoxView*> boxes = browser->view()->boxes();
        return at < boxes.size() ? boxes.at(at) : nullptr;
    }

    // Clicks the middle of the card unless a point in the box's coordinates is given. A failed
    // ASSERT here leaves just this helper, and the test that called it goes on.
    void click(ClipBoxView* target, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}, std::optional<QPoint> at = {})
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, button, modifiers, at.value_or(target->cardRect().center()));
    }

    // Lets events run in slices of up to 20 ms until the condition holds or the time is up. The
    // condition is asked once more at the end, so something that came with the last slice still
    // counts.
    bool waitFor(const std::function<bool()>& condition, int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> files;
    std::unique_ptr<ClipBrowserController> browser;
    QStringList calls;
    bool keyIsDown = false;
    bool preferencesVisible = false;
};

TEST_F(ClipBrowserWindowTest, OpensWithTheFirstSetAlongTheSide)
{
    addTexts(QStringLiteral("History"), {"one", "two", "three"});
    browser->open(QStringLiteral("Right"));
    ASSERT_TRUE(browser->isOpen());
    ClipBrowserWindow* window = browser->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Clip Browser"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect screen = window->screen()->geometry();
    // The window is 70 wider than the box width of 100 and ends at the last pixel column of the
    // screen.
    EXPECT_EQ(window->geometry().width(), 170);
    EXPECT_EQ(window->geometry().right(), screen.right());
    ASSERT_EQ(browser->view()->boxes().size(), 3);
    // The newest clip comes first, so the text added last is in box 0.
    EXPECT_EQ(box(0)->clip().clipTitle, QStringLiteral("three"));
    EXPECT_TRUE(box(0)->clip().isHighlightedClip);
    EXPECT_TRUE(box(0)->showPreview());
    EXPECT_EQ(browser->view()->picker()->currentText(), QStringLiteral("History"));

    settings->setBool(QString(DefaultsKey::CBShowFrontmost), false);
    // The changed setting reaches the open window through this call. The window is asked for again
    // in the next line instead of using the pointer from above.
    browser->applyShowFrontmost();
    EXPECT_FALSE(browser->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ClipBrowserWindowTest, TheTopStripsHintsStayOnOneLine)
{
    settings->setString(QString(DefaultsKey::CursorAgainstSide), QStringLiteral("Top/Center"));
    addTexts(QStringLiteral("History"), {"one", "two"});
    browser->open(QStringLiteral("Top/Center"));
    ASSERT_TRUE(browser->isOpen());
    // Label sizes mean something just after the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser->window()));
    const QWidget* bar = browser->view()->findChild<QWidget*>(QStringLiteral("ControlBar"));
    ASSERT_TRUE(bar);
    // Counts the labels that were checked. Without the count, a bar with no visible hint would
    // pass, as the loop would have nothing to compare.
    int shown = 0;
    for (const QLabel* hint : bar->findChildren<QLabel*>()) {
        if (!hint->isVisible() || hint->text().isEmpty())
            continue;
        ++shown;
        SCOPED_TRACE(hint->text().toStdString());
        // The whole text in the label's width, in one line's height.
        EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->text()),
                  hint->contentsRect().width());
        // A label of two lines would be at least twice the line spacing high, so anything below
        // that is one line.
        EXPECT_LT(hint->height(), 2 * hint->fontMetrics().lineSpacing());
    }
    EXPECT_EQ(shown, 2);
}

// The strip keeps 5 px from the window's leading and trailing edges, and
// each box 2 px around its card: along the top and bottom the first card
// stands 7 px from the screen's edge, along a side the column of cards is
// centred in the window.
TEST_F(ClipBrowserWindowTest, TheStripKeepsItsInsetFromTheWindowsEdges)
{
    addTexts(QStringLiteral("History"), {"one", "two", "three"});
    for (const char* side : {"Bottom", "Top/Center", "Left", "Right"}) {
        SCOPED_TRACE(side);
        settings->setString(QString(DefaultsKey::CursorAgainstSide), QString::fromLatin1(side));
        browser->open(QString::fromLatin1(side));
        ASSERT_TRUE(browser->isOpen());
        ClipBrowserWindow* window = browser->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Lets pending layout work finish before positions are measured.
        QCoreApplication::processEvents();
        ASSERT_EQ(browser->view()->boxes().size(), 3);
        const QScrollArea* strip = browser->view()->strip();
        for (const ClipBoxView* shown : browser->view()->boxes()) {
            // cardRect() is in the box's own coordinates. Moving it by the box's origin in the
            // window makes it comparable with the window's width and the viewport.
            const QRect card = shown->cardRect().translated(shown->mapTo(window, QPoint(0, 0)));
            // Every card is inside the part of the strip that can be seen.
            const QRect visible(strip->viewport()->mapTo(window, QPoint(0, 0)),
                                strip->viewport()->size());
            if (LineLayout::isColumn(QString::fromLatin1(side))) {
                // A whole pixel of difference is allowed, since halving an odd width rounds.
                EXPECT_LE(std::abs(card.center().x() - window->width() / 2), 1)
                    << card.x() << "+" << card.width() << " in " << window->width();
                // The 2 px around the card have to be inside the visible part as well, so the
                // column isn't cut at either side.
                EXPECT_GE(card.left(), visible.left() + 2);
                EXPECT_LE(card.right(), visible.right() - 2);
            }
        }
        if (!LineLayout::isColumn(QString::fromLatin1(side))) {
            const ClipBoxView* first = box(0);
            const QRect card = first->cardRect().translated(first->mapTo(window, QPoint(0, 0)));
            // 5 px of the strip's inset and 2 px of the box's margin make 7. The viewport loses
            // the 5 px at both ends, hence the window's width less 10.
            EXPECT_EQ(card.left(), 7);
            EXPECT_EQ(strip->viewport()->mapTo(window, QPoint(0, 0)).x(), 5);
            EXPECT_EQ(strip->viewport()->width(), window->width() - 10);
        }
        // Each side starts from a closed browser, so no window of the side before is measured.
        browser->close();
        ASSERT_FALSE(browser->isOpen());
    }
}

TEST_F(ClipBrowserWindowTest, EveryWayOfClosingLetsTheHotKeyOpenItAgain)
{
    addTexts(QStringLiteral("History"), {"one", "two"});
    // With this setting a click that pastes also closes the browser, which makes it the first of
    // the four ways.
    settings->setBool(QString(DefaultsKey::CBCloseBrowser), true);
    // The entries are functions that look up box and window when they run, because each round
    // opens a new window.
    const std::vector<std::pair<const char*, std::function<void()>>> closers{
        {"click on a box", [this] { click(box(1)); }},
        {"close()", [this] { browser->close(); }},
        {"the window manager", [this] { browser->window()->close(); }},
        {"the window deleted", [this] { delete browser->window(); }},
    };
    for (const auto& [what, closeIt] : closers) {
        SCOPED_TRACE(what);
        browser->open(QStringLiteral("Right"));
        ASSERT_TRUE(browser->isOpen());
        // The pointer turns null when the window is deleted. One closer deletes it outright; where
        // the object is still there after closing, it has to have stopped filtering.
        QPointer<ClipBrowserWindow> window = browser->window();
        EXPECT_TRUE(window->isFiltering());
        closeIt();
        EXPECT_FALSE(browser->isOpen());
        EXPECT_EQ(browser->window(), nullptr);
        if (window)
            EXPECT_FALSE(window->isFiltering());
        // The filter is gone: Super no longer reaches the engine's flag.
        keyIsDown = false;
        // A window outside the browser gets the Super key. If the browser's event filter were
        // still in place, it would set keyIsDown.
        QWidget other;
        other.show();
        QTest::keyPress(&other, Qt::Key_Meta, Qt::MetaModifier);
        EXPECT_FALSE(keyIsDown);
    }
    // The click pasted once the focus was back.
    EXPECT_TRUE(waitFor([this] { return calls.contains(QStringLiteral("paste Text one")); }));
    browser->open(QStringLiteral("Bottom"));
    EXPECT_TRUE(browser->isOpen());
    // Opening while open replaces the window.
    QPointer<ClipBrowserWindow> first = browser->window();
    browser->open(QStringLiteral("Left"));
    EXPECT_TRUE(browser->isOpen());
    EXPECT_NE(browser->window(), first.data());
}

TEST_F(ClipBrowserWindowTest, ClicksPasteAndKeepTheBrowserOpenUnlessSetToClose)
{
    addTexts(QStringLiteral("History"), {"one", "two"});
    browser->open(QStringLiteral("Right"));
    // Three clicks that all paste: plain, with Shift, and with Super and Shift together. Super
    // opens the menu when it is held alone, so the third click isn't taken for a menu click.
    click(box(0));
    click(box(0), Qt::LeftButton, Qt::ShiftModifier);
    click(box(0), Qt::LeftButton, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_TRUE(browser->isOpen());
    // The pastes come through the event loop, so the test waits for the count of three and prints
    // the log if it isn't reached.
    EXPECT_TRUE(waitFor([this] { return calls.count(QStringLiteral("paste Text two")) == 3; }))
        << calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ClipBrowserWindowTest, SuperClickAndRightClickOpenTheActionMenu)
{
    addTexts(QStringLiteral("History"), {"one"});
    browser->open(QStringLiteral("Right"));
    // Super with the left button opens the menu; its one action is the fixture's "probe".
    click(box(0), Qt::LeftButton, Qt::MetaModifier);
    ASSERT_TRUE(browser->actionMenu());
    EXPECT_EQ(browser->actionMenu()->actions().size(), 1);
    browser->actionMenu()->close();
    // Just the press is sent, without a release: the right button opens the menu on the way down,
    // and Shift makes no difference.
    QTest::mousePress(box(0), Qt::RightButton, Qt::ShiftModifier, box(0)->cardRect().center());
    EXPECT_TRUE(browser->actionMenu() && browser->actionMenu()->isVisible());
    EXPECT_EQ(calls, (QStringList{"menu Text one", "menu Text one"}));
}

// Every command of the pointer from the keyboard: Return pastes the
// highlighted box's clip, the Menu key (or Shift+F10) opens its action
// menu, Escape closes the browser.
TEST_F(ClipBrowserWindowTest, TheKeyboardWorksTheHighlightedBox)
{
    addTexts(QStringLiteral("History"), {"one", "two"});
    browser->open(QStringLiteral("Right"));
    // The highlight starts on box 0, "two", and Right takes it to box 1, "one". The paste and both
    // menus below have to concern "one", which shows that keys work on the highlight and not on
    // the first box.
    QTest::keyClick(browser->window(), Qt::Key_Right);
    ASSERT_TRUE(box(1)->clip().isHighlightedClip);
    QTest::keyClick(browser->window(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([this] { return calls.contains(QStringLiteral("paste Text one")); }))
        << calls.join(QLatin1Char('\n')).toStdString();
    QTest::keyClick(browser->window(), Qt::Key_Menu);
    ASSERT_TRUE(browser->actionMenu());
    EXPECT_TRUE(browser->actionMenu()->isVisible());
    // The menu is closed before the next key, so the second one has to be opened by Shift+F10
    // itself.
    browser->actionMenu()->close();
    QTest::keyClick(browser->window(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(browser->actionMenu() && browser->actionMenu()->isVisible());
    EXPECT_EQ(calls.count(QStringLiteral("menu Text one")), 2);
    browser->actionMenu()->close();
    QTest::keyClick(browser->window(), Qt::Key_Escape);
    EXPECT_FALSE(browser->isOpen());
}

// A screen reader reads a box by its clip's number and text (a picture by
// its size), its kind as description, the highlighted box selected; its
// actions paste and open the action menu.
TEST_F(ClipBrowserWindowTest, BoxesAreReadAndWorkedThroughTheAccessibilityInterface)
{
    // Has to come before the boxes are asked for their interfaces, as these are the ones that know
    // about clips.
    installAccessibleClipBoxes();
    // The line break is there on purpose: the spoken name turns it into a space, while the paste
    // further down keeps it.
    addTexts(QStringLiteral("History"), {"harbour\nlantern"});
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ClipData record;
    record.clipDict = ClipDictionary{{QString(ClipboardType::PNG), png}};
    record.date = QDateTime::currentDateTimeUtc();
    // The record's type is the name of the set it goes into; the kind of clip is in category.
    record.type = QStringLiteral("History");
    record.category = QStringLiteral("Image");
    store->setThumbnailMaker(&ClipThumbnails::make);
    // Captured after the text, so the picture is the newer clip in box 0 and the text is in box 1.
    capture(record);
    browser->open(QStringLiteral("Right"));
    ASSERT_TRUE(box(0) && box(1));
    QAccessibleInterface* newest = QAccessible::queryAccessibleInterface(box(0));
    QAccessibleInterface* older = QAccessible::queryAccessibleInterface(box(1));
    ASSERT_TRUE(newest && older);
    EXPECT_EQ(newest->role(), QAccessible::ListItem);
    // The name starts with the clip's counter, followed by the picture's size as 64 by 48 or, in
    // the other box, the text.
    EXPECT_EQ(newest->text(QAccessible::Name), QStringLiteral("0. Picture, 64 \u00D7 48"));
    EXPECT_EQ(newest->text(QAccessible::Description), QStringLiteral("Image"));
    EXPECT_EQ(older->text(QAccessible::Name), QStringLiteral("1. harbour lantern"));
    EXPECT_TRUE(newest->state().selected);
    EXPECT_FALSE(older->state().selected);
    ASSERT_TRUE(older->actionInterface());
    EXPECT_EQ(older->actionInterface()->actionNames(),
              (QStringList{QStringLiteral("Press"), QStringLiteral("ShowMenu")}));
    older->actionInterface()->doAction(QStringLiteral("Press"));
    // The action is queued instead of being run inside the screen reader's call, so the log is
    // still empty at this point.
    EXPECT_TRUE(calls.isEmpty()) << "the action waits for the event loop";
    EXPECT_TRUE(waitFor([this] {
        return calls.contains(QStringLiteral("paste Text harbour\nlantern"));
    })) << calls.join(QLatin1Char('\n')).toStdString();
    older->actionInterface()->doAction(QStringLiteral("ShowMenu"));
    EXPECT_TRUE(
        waitFor([this] { return browser->actionMenu() && browser->actionMenu()->isVisible(); }));
    browser->actionMenu()->close();
}

// Up and Down tell a screen reader which clip set came, and how many clips
// it has (an empty set too); the Menu key opens the action menu with its
// first item highlighted. (The order a screen reader hears the box and the
// set in is heard on the bus by the accessibility acceptance test.)
TEST_F(ClipBrowserWindowTest, ChangingTheSetIsToldAndTheMenuKeyHighlightsTheFirstAction)
{
    installAccessibleClipBoxes();
    addTexts(QStringLiteral("History"), {"harbour lantern", "copper meadow"});
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    addTexts(QStringLiteral("Work"), {"violet quarry"});
    browser->open(QStringLiteral("Right"));
    // The window needs the keyboard focus first, since a box is expected to report itself as
    // focused further down.
    ASSERT_TRUE(waitFor([&] { return browser->window()->hasFocus(); }));
    auto* notice = browser->window()->findChild<SpokenNotice*>(QStringLiteral("ClipsetNotice"));
    ASSERT_TRUE(notice);
    QStringList heard;
    // The notice's signal is recorded with its text. It comes while the key is being handled, so
    // each list can be compared right after the key.
    QObject::connect(notice, &SpokenNotice::spoken,
                     [&heard](const QString& text) { heard << text; });
    QTest::keyClick(browser->window(), Qt::Key_Down);
    EXPECT_EQ(heard, QStringList{QStringLiteral("Favorites, no clips")});
    // Cleared before each group of keys, so that the comparison also fails when a change is told
    // twice.
    heard.clear();
    QTest::keyClick(browser->window(), Qt::Key_Down);
    EXPECT_EQ(heard, QStringList{QStringLiteral("Work, 1 clip")});
    // Box 0 now belongs to the Work set: after the change the same position gives that set's clip,
    // counted from 0 again.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box(0))->text(QAccessible::Name),
              QStringLiteral("0. violet quarry"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(box(0))->state().focused);
    heard.clear();
    QTest::keyClick(browser->window(), Qt::Key_Up);
    QTest::keyClick(browser->window(), Qt::Key_Up);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("Favorites, no clips"),
                                  QStringLiteral("History, 2 clips")}));

    QTest::keyClick(browser->window(), Qt::Key_Menu);
    ASSERT_TRUE(browser->actionMenu() && browser->actionMenu()->isVisible());
    // A menu opened by key has its first action highlighted, so Return or the arrows work at once
    // without the pointer.
    EXPECT_EQ(browser->actionMenu()->activeAction(), browser->actionMenu()->actions().value(0));
    // The number in the menu's name is the counter of the highlighted clip, here 0 in the History
    // set.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(browser->actionMenu())->text(QAccessible::Name),
              QStringLiteral("Clip 0 Actions"));
    browser->actionMenu()->close();
}

TEST_F(ClipBrowserWindowTest, TriggerRowsOpenTheClipInTheClipManager)
{
    // A set other than History is needed here, because History shows neither the trigger nor the
    // title row.
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), {"w"});
    settings->setBool(QString(DefaultsKey::CBAppTitle), true);
    browser->open(QStringLiteral("Right"));
    // Down twice: Favorites, then W.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(browser->window(), Qt::Key_Down);
    ASSERT_EQ(browser->state()->selcClipSet->clipSetName, QStringLiteral("W"));
    ASSERT_TRUE(box(0));
    // A null rectangle would mean that the row isn't shown, and the click below would miss it.
    EXPECT_FALSE(box(0)->triggerRect().isNull());
    // The rows act differently from the card: a click on the trigger or on the title opens the
    // manager with the clip's set and its date, and no paste is logged.
    click(box(0), Qt::LeftButton, {}, box(0)->triggerRect().center());
    click(box(0), Qt::LeftButton, {}, box(0)->titleRect().center());
    EXPECT_EQ(calls, (QStringList{"manager W true", "manager W true"}));
}

TEST_F(ClipBrowserWindowTest, ArrowKeysInTheWindowMoveTheHighlight)
{
    // Three clips are too few for looping mode, so the highlight itself moves from box to box.
    addTexts(QStringLiteral("History"), {"a", "b", "c"});
    browser->open(QStringLiteral("Right"));
    QTest::keyClick(browser->window(), Qt::Key_Right);
    EXPECT_TRUE(box(1)->clip().isHighlightedClip);
    EXPECT_TRUE(box(1)->showPreview());
    EXPECT_FALSE(box(0)->showPreview());
    // The first Left goes back to box 0, and the second wraps round to the last one, box 2.
    QTest::keyClick(browser->window(), Qt::Key_Left);
    QTest::keyClick(browser->window(), Qt::Key_Left);
    EXPECT_TRUE(box(2)->clip().isHighlightedClip);
    // Super pressed in the browser arms the screen-edge trigger.
    QTest::keyPress(browser->window(), Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_TRUE(keyIsDown);
    QTest::keyRelease(browser->window(), Qt::Key_Meta, Qt::NoModifier);
    EXPECT_FALSE(keyIsDown);
}

// A vertical strip that comes on screen with its clips turned (looping mode,
// the first clip far down the list) shows the box of counter 0, in the
// middle of the visible part; moving the highlight then scrolls nothing.
TEST_F(ClipBrowserWindowTest, VerticalStripShowsTheFirstClipWhenItComesOnScreen)
{
    // Forty clips are more than fit along the side, which turns looping on; the ASSERT below makes
    // sure of it.
    QStringList texts;
    for (int i = 0; i < 40; ++i)
        texts << QStringLiteral("clip %1").arg(i);
    addTexts(QStringLiteral("History"), texts);
    browser->open(QStringLiteral("Right"));
    ClipBrowserState* state = browser->state();
    ASSERT_TRUE(state->loopingFlag);
    // Each step sends the first clip to the end. After 20 steps the list runs from 20 to 39 and
    // then from 0 to 19, so counter 0 is at position 20.
    for (int i = 0; i < 20; ++i)
        state->moveHighlight(+1);
    // A copy of the list, so the iterator found below stays valid whatever the view does with its
    // own.
    const QList<ClipBoxView*> boxes = browser->view()->boxes();
    const auto first = std::find_if(boxes.cbegin(), boxes.cend(),
                                    [](ClipBoxView* b) { return b->clip().counter == 0; });
    ASSERT_NE(first, boxes.cend());
    ASSERT_GT(first - boxes.cbegin(), 10);

    // Shown again (as a change of the window's level does).
    browser->window()->hide();
    browser->window()->show();
    QScrollArea* strip = browser->view()->strip();
    // The box is measured in the viewport's coordinates, so the result follows the scroll position
    // at each call. Its middle has to be in view, not the whole box.
    const auto firstBoxShown = [&] {
        const QRect onViewport((*first)->mapTo(strip->viewport(), QPoint(0, 0)), (*first)->size());
        return strip->viewport()->rect().contains(onViewport.center());
    };
    // Scrolling follows the showing of the window through the event loop, so it is waited for.
    EXPECT_TRUE(waitFor(firstBoxShown, 2000));
    const QRect box((*first)->mapTo(strip->viewport(), QPoint(0, 0)), (*first)->size());
    EXPECT_NEAR(box.center().y(), strip->viewport()->height() / 2, 1);

    const int scrolled = strip->verticalScrollBar()->value();
    // A value above 0 proves that the strip really was scrolled, and that the unchanged value
    // below isn't just the start position.
    EXPECT_GT(scrolled, 0);
    QTest::keyClick(browser->window(), Qt::Key_Right);
    state->moveHighlight(+1);
    // Run twice, so that work queued during the first pass is done as well before the position is
    // compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->verticalScrollBar()->value(), scrolled);
}

TEST_F(ClipBrowserWindowTest, HoverEnlargesOtherBoxesOnly)
{
    addTexts(QStringLiteral("History"), {"a", "b"});
    browser->open(QStringLiteral("Right"));
    ClipBoxView* highlighted = box(0);
    ClipBoxView* other = box(1);
    const QSize before = other->sizeHint();
    // Called directly instead of moving the pointer, so the test doesn't depend on where the real
    // pointer is.
    other->hoverChanged(true);
    EXPECT_TRUE(other->showPreview());
    // Hovering adds 20 to both sides of the box and takes them away again when the pointer leaves.
    EXPECT_EQ(other->sizeHint(), before + QSize(20, 20));
    other->hoverChanged(false);
    EXPECT_EQ(other->sizeHint(), before);
    // The highlighted box is enlarged on account of its highlight, so the end of hovering must not
    // shrink it.
    highlighted->hoverChanged(false);
    EXPECT_TRUE(highlighted->showPreview());
}

TEST_F(ClipBrowserWindowTest, ThePreferencesButtonClosesOnlyVisiblePreferences)
{
    browser->open(QStringLiteral("Top/Center"));
    QToolButton* gear = browser->view()->preferencesButton();
    gear->click();
    // The button asks whether the preferences are visible instead of remembering its last click.
    // The second click therefore shows them again, and the third, finding them visible, closes
    // them.
    preferencesVisible = false; // the user closed them
    gear->click();
    gear->click();
    EXPECT_EQ(calls, (QStringList{"show preferences", "show preferences", "close preferences"}));
    browser->view()->helpButton()->click();
    EXPECT_TRUE(desktopApps.requests().last().endsWith(QStringLiteral("#Clip-Browser")));
}

TEST_F(ClipBrowserWindowTest, ClosingEmptiesTheModel)
{
    addTexts(QStringLiteral("History"), {"a"});
    browser->open(QStringLiteral("Right"));
    BrowserModel* model = browser->model();
    ASSERT_FALSE(model->clipSetList.isEmpty());
    // The model may be deleted when the browser closes, and this pointer is null then. If it is
    // still there, it has to be empty.
    QPointer<BrowserModel> kept = model;
    browser->close();
    if (kept)
        EXPECT_TRUE(kept->clipSetList.isEmpty());
    // A store change after closing reaches nothing.
    addTexts(QStringLiteral("History"), {"b"});
    if (kept)
        EXPECT_TRUE(kept->clipSetList.isEmpty());
}

TEST(ClipBoxTest, BoxSizes)
{
    struct Case {
        const char* what;
        bool icon, trigger, title, history, preview;
        QSize size;
    };
    // A bare box is 110 high; the icon row adds 15, the trigger and title rows 30 each, and the
    // enlarged state 20. Every row gives 110 + 15 + 30 + 30 = 185, and enlarged with a trigger 110
    // + 30 + 20 = 160. The width is 104 in all cases but the enlarged one, which has 124.
    const Case cases[] = {
        {"every row", true, true, true, false, false, QSize(104, 185)},
        {"no rows", false, false, false, false, false, QSize(104, 110)},
        {"History never has trigger rows", false, true, true, true, false, QSize(104, 110)},
        {"History keeps the icon row", true, true, true, true, false, QSize(104, 125)},
        {"enlarged", false, true, false, false, true, QSize(124, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipBoxView::Look look;
        look.showAppIcon = c.icon;
        look.showTrigger = c.trigger;
        look.showTitle = c.title;
        EXPECT_EQ(ClipBoxView::boxSize(look, c.preview, c.history), c.size);
    }
    ClipBoxView::Look tiny;
    // A size below zero must not give a negative or empty box: the width ends at 30.
    tiny.width = tiny.height = -5;
    tiny.showAppIcon = true;
    EXPECT_EQ(ClipBoxView::boxSize(tiny, false, true).width(), 30);
}

// A picture clip without a picture to show, whether it has none or it does
// not decode, shows the placeholder "shot" in the middle of its card.
TEST(ClipBoxTest, PictureClipsWithoutAPictureShowTheShot)
{
    // Begins with the eight bytes that open every PNG file and goes on with filler, so it is taken
    // for a PNG but can't be decoded.
    QByteArray corrupt("\x89PNG\r\n\x1a\n", 8);
    corrupt.append(QByteArray(64, 'x'));
    struct Case {
        const char* what;
        ClipDictionary dictionary;
    };
    const Case cases[] = {
        {"no picture", {{QString(ClipboardType::String), "x"}}},
        {"undecodable", {{QString(ClipboardType::PNG), corrupt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxActions actions;
        CardThumbnails thumbnails;
        ClipBoxView box(actions, thumbnails);
        BrowserClip clip;
        clip.uid = QUuid::createUuid();
        clip.category = QStringLiteral("Image");
        clip.deriveContent(c.dictionary, false);
        box.setClip(clip, ClipBoxView::Look{});
        box.resize(box.sizeHint());
        box.grab(); // starts the decoding, if any
        bool settled = false;
        QObject::connect(&thumbnails, &CardThumbnails::ready, [&settled] { settled = true; });
        QElapsedTimer timer;
        timer.start();
        // A clip without a picture has nothing to wait for and skips the loop. For the other, the
        // failed decoding has to be reported before the second grab shows the final face.
        while (clip.picture && !settled && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QImage face = box.grab().toImage();
        // The content below the 30-point header bar.
        const QRect card = box.cardRect();
        // Leaves out the header bar: half of the height below it, counted from 30 under the card's
        // top edge.
        const QPoint middle(card.center().x(), card.top() + 30 + (card.height() - 30) / 2);
        // A card left empty would be white at this point, so any other colour means that something
        // was drawn.
        EXPECT_NE(QColor(face.pixel(middle)), QColor(Qt::white));
    }
}

TEST(ClipBoxTest, ColoursRunByCounterModSeven)
{
    const QList<QColor>& colours = ClipBox::colours();
    ASSERT_EQ(colours.size(), 7);
    // Nine counters go past the end of the seven colours: 7 takes the first one again and 8 the
    // second.
    for (int counter = 0; counter < 9; ++counter)
        EXPECT_EQ(ClipBox::colourFor(counter), colours.at(counter % 7));
    EXPECT_EQ(ClipBox::colourFor(7), QColor(0xFF, 0xCC, 0x00)); // yellow again
}

TEST(ClipBoxTest, WhichClicksOpenTheMenu)
{
    EXPECT_TRUE(ClipBox::opensActionMenu(Qt::RightButton, {}));
    EXPECT_TRUE(ClipBox::opensActionMenu(Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier));
    EXPECT_TRUE(ClipBox::opensActionMenu(Qt::LeftButton, Qt::MetaModifier));
    // For the left button Super has to be the one modifier held. Even the keypad flag beside it
    // makes the click a plain one.
    for (const Qt::KeyboardModifiers plain :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::MetaModifier | Qt::ShiftModifier, Qt::MetaModifier | Qt::AltModifier,
          Qt::MetaModifier | Qt::KeypadModifier})
        EXPECT_FALSE(ClipBox::opensActionMenu(Qt::LeftButton, plain));
}

// Gives the drag tests temporary files to write into, without opening a browser. They are removed
// before the store fixture is taken down.
class BoxDragTest : public StoreTestFixture {
protected:
    StoreGuiUpdates guiUpdates{storeEvents};
    void SetUp() override
    {
        StoreTestFixture::SetUp();
        folders = std::make_unique<AppFolders>(AppFolders::standardRoots());
        files = std::make_unique<TemporaryFiles>(*folders);
    }
    void TearDown() override
    {
        files->removeAll();
        StoreTestFixture::TearDown();
    }
    // Makes a clip as the browser would have it, but from a dictionary alone. The false leaves
    // concealed clips hidden.
    static BrowserClip clipOf(const QString& kind, const ClipDictionary& dictionary)
    {
        BrowserClip clip;
        clip.category = kind;
        clip.deriveContent(dictionary, false);
        return clip;
    }
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> files;
};

// Returns real PNG bytes of the given size, so that a test can recognise the picture by its width
// and height.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(BoxDragTest, OneRepresentationByKind)
{
    const QString rtf = QString(ClipboardType::RTF);
    const QString text = QString(ClipboardType::String);
    const QString url = QString(ClipboardType::URL);
    struct Case {
        const char* what;
        QString kind;
        ClipDictionary dictionary;
        QStringList formats;
        QByteArray first; // the data of the first format
    };
    // The kind decides which data is looked for, and the first match is the only one offered: rich
    // text wins over the plain text beside it. Where nothing fits the kind, the drag still carries
    // plain text, but empty. An address goes out as a list of one line, ended by a carriage return
    // and a line feed.
    const Case cases[] = {
        {"rich text first",
         QStringLiteral("Text"),
         {{rtf, "{\\rtf1 hi}"}, {text, "hi"}},
         {"text/rtf"},
         "{\\rtf1 hi}"},
        {"plain text", QStringLiteral("Text"), {{text, "hi"}}, {"text/plain"}, "hi"},
        {"text without text", QStringLiteral("Text"), {{url, "https://a.b/"}}, {"text/plain"}, ""},
        {"address",
         QStringLiteral("URL"),
         {{url, "https://a.b/c"}},
         {"text/uri-list"},
         "https://a.b/c\r\n"},
        {"another kind", QStringLiteral("File"), {{text, "x"}}, {"text/plain"}, ""},
        {"undecodable picture",
         QStringLiteral("Image"),
         {{QString(ClipboardType::PNG), "not a png"}},
         {"text/plain"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // dragData() hands over a new object, and the smart pointer deletes it after each case.
        std::unique_ptr<QMimeData> data(
            ClipBox::dragData(clipOf(c.kind, c.dictionary), files.get()));
        ASSERT_TRUE(data);
        QStringList formats = data->formats();
        // The same text can be listed a second time with its character set, so that entry is
        // dropped before the comparison.
        formats.removeAll(QStringLiteral("text/plain;charset=utf-8"));
        EXPECT_EQ(formats, c.formats);
        EXPECT_EQ(data->data(c.formats.first()), c.first);
    }
    // None of these cases writes a file, the undecodable picture included; a file is made just for
    // a picture that can be read.
    EXPECT_TRUE(files->writtenFiles().isEmpty());
    BrowserClip none;
    std::unique_ptr<QMimeData> empty(ClipBox::dragData(none, files.get()));
    EXPECT_TRUE(empty->hasText());
    EXPECT_TRUE(empty->text().isEmpty());
}

TEST_F(BoxDragTest, PicturesDragAsNewPngFiles)
{
    const BrowserClip clip =
        clipOf(QStringLiteral("Image"), {{QString(ClipboardType::PNG), png(37, 21)}});
    // Two drags of the same clip have to give two files, so a target still reading the first isn't
    // disturbed by the second.
    std::unique_ptr<QMimeData> first(ClipBox::dragData(clip, files.get()));
    std::unique_ptr<QMimeData> second(ClipBox::dragData(clip, files.get()));
    ASSERT_EQ(first->urls().size(), 1);
    ASSERT_EQ(second->urls().size(), 1);
    const QString path = first->urls().first().toLocalFile();
    EXPECT_NE(path, second->urls().first().toLocalFile());
    // The file is read back from disk: its size of 37 by 21 shows that the clip's picture was
    // written whole and not as a thumbnail.
    EXPECT_EQ(QImageReader(path).size(), QSize(37, 21));
    EXPECT_EQ(QImageReader(path).format(), "png");
    EXPECT_TRUE(path.startsWith(folders->privateTemporaryFolder())) << path.toStdString();
    // The files belong to TemporaryFiles and not to the drag, and they stay on disk until this
    // call.
    files->removeAll();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(CardThumbnailsTest, CardsAreMadeOffTheGuiThread)
{
    CardThumbnails cards;
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const std::optional<ClipPicture> clipPicture =
        ClipPicture::read(bytes, QStringLiteral("public.png"));
    ASSERT_TRUE(clipPicture);
    const QUuid id = QUuid::createUuid();
    // The first request returns a null image and starts the work. The card is fetched with a
    // second request under the same id once ready() has come.
    EXPECT_TRUE(cards.card(id, *clipPicture).isNull());
    bool ready = false;
    QObject::connect(&cards, &CardThumbnails::ready, [&ready] { ready = true; });
    QElapsedTimer timer;
    timer.start();
    // The result arrives through the event loop, so a plain sleep would wait in vain. Five seconds
    // are the limit.
    while (!ready && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ready);
    const QImage card = cards.card(id, *clipPicture);
    // The 400 by 100 picture becomes a square card of 200 by 200, whatever its own proportions.
    EXPECT_EQ(card.size(), QSize(200, 200));
    // The picture is stretched into the card, the grey frame around it.
    EXPECT_EQ(QColor(card.pixel(100, 100)), QColor(Qt::red));
    // Two pixels from the left edge is still frame. Its grey may be off by 3 from 230, which
    // leaves room for rounding in the drawing.
    EXPECT_NEAR(QColor(card.pixel(2, 100)).red(), 230, 3);
}

} // namespace
