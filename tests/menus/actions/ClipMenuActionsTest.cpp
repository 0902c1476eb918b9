/*
 * Checks the per-clip action menu from its list of items to the effects of triggering them. Tests
 * fill a menu for a clip, find items by title and compare the results: clipboard writes on the
 * fake host, lines in windowCalls, desktop requests and the stored count of used actions. Fields
 * that decide which items appear must be set before the menu is filled, while those an item reads
 * when triggered may change afterwards. The count lives in the settings, so it carries on when a
 * test builds another menu.
 */
#include "ActionMenuFixture.h"

#include "TestSession.h"
#include "Tools.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/common/ClipMenuServices.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using ClipMenuActionsTest = ActionMenuFixture;

// Titles at the top of the menu, in menu order. Four are common to the kinds tested; the flags add
// the emoji and SVG items in the middle, so head(true, true) has six.
QStringList head(bool emoji, bool svg)
{
    QStringList items{QString(ActionTitle::Pin), QString(MenuTitle::GrabOCRText)};
    if (emoji)
        items << MenuTitle::emoji();
    if (svg)
        items << QString(ActionTitle::Svg);
    items << QString(ActionTitle::ShareTo) << QString(MenuTitle::MoveToClipSet);
    return items;
}

// The three closing titles, which are the same for the kinds tested here.
QStringList tail()
{
    return {QString(ActionTitle::Symbols), ActionTitle::cloudLink(), QString(ActionTitle::AI)};
}

// The ten entries of a text clip between head and tail. The first two are plain items and the
// rest, from "Case" to "Quotes", are submenus, listed here by their own title only.
QStringList textSection()
{
    return {QString(MenuTitle::PasteAsPlainText),
            QStringLiteral("Translate..."),
            QStringLiteral("Case"),
            QStringLiteral("Clean"),
            QStringLiteral("Convert"),
            QStringLiteral("Extract"),
            QStringLiteral("Insert"),
            QStringLiteral("Sort"),
            QStringLiteral("Count"),
            QStringLiteral("Quotes")};
}

} // namespace

TEST_F(ClipMenuActionsTest, EachKindGetsItsItemsInOrder)
{
    struct Case {
        std::optional<QString> category;
        QStringList expected;
    };
    // An image menu has 4 + 1 + 3 = 8 titles and a text menu 5 + 10 + 3 = 18. Missing and unknown
    // kinds get the text menu. A separator would show up as "-" and fail the comparison.
    const QList<Case> cases{
        {QStringLiteral("Image"),
         head(false, false) + QStringList{QString(ActionTitle::ResizeImage)} + tail()},
        {QStringLiteral("URL"),
         head(true, false) +
             QStringList{QString(MenuTitle::PasteAsPlainText), QString(ActionTitle::URL)} + tail()},
        {QStringLiteral("SVG"), head(true, true) + textSection() + tail()},
        {QStringLiteral("Text"), head(true, false) + textSection() + tail()},
        {std::nullopt, head(true, false) + textSection() + tail()},
        {QStringLiteral("Pdf"), head(true, false) + textSection() + tail()},
        // Kinds are compared exactly.
        {QStringLiteral("image"), head(true, false) + textSection() + tail()},
    };
    for (const Case& c : cases) {
        // The same text dictionary serves all rows, the image one included, so only the category
        // can make the menus differ.
        build(c.category, textDictionary(QStringLiteral("abc")));
        EXPECT_EQ(titles(menu.get()), c.expected) << c.category.value_or("(none)").toStdString();
    }
}

TEST_F(ClipMenuActionsTest, SubmenusHoldTheirItemsAndUnbuiltOnesAreDisabled)
{
    build(QStringLiteral("URL"), textDictionary(QStringLiteral("https://example.org")));
    EXPECT_EQ(titles(submenu(menu.get(), QStringLiteral("URL"))),
              (QStringList{QStringLiteral("Shorten URL/Link"), QStringLiteral("URL to QR Code")}));

    // This replaces the URL menu, so the searches below look only at the text menu.
    buildText(QStringLiteral("abc"));
    // QMap iterates by sorted key, so the loop checks the order inside each submenu but not the
    // order of the submenus, which the test above covers.
    const QMap<QString, QStringList> expected{
        {QStringLiteral("Case"),
         {QStringLiteral("UPPERCASE"), QStringLiteral("lowercase"), QStringLiteral("Word Case"),
          QStringLiteral("Sentence case"), QStringLiteral("Title Case"),
          QStringLiteral("NUt cAsE")}},
        {QStringLiteral("Clean"),
         {QStringLiteral("Clean & Unwrap"), QStringLiteral("Remove Duplicate Lines"),
          QStringLiteral("Remove Empty Lines"), QStringLiteral("Remove Line Numbers"),
          QStringLiteral("Remove Quote Prefixes"), QStringLiteral("Remove Spaces & Tabs"),
          QStringLiteral("Remove Lines Containing"), QStringLiteral("Remove Numbers"),
          QStringLiteral("Remove Non-Numeric"), QStringLiteral("Remove 2 Or More Spaces")}},
        {QStringLiteral("Convert"),
         {QStringLiteral("Emojify"), QStringLiteral("Numbers to words"),
          QStringLiteral("Words to Numbers"), QStringLiteral("Upside down text"),
          QStringLiteral("Reversed"), QStringLiteral("Summarize")}},
        {QStringLiteral("Extract"),
         {QStringLiteral("Email Addresses"), QStringLiteral("Dates"),
          QStringLiteral("Phone Numbers"), QStringLiteral("URLs/Links")}},
        {QStringLiteral("Insert"),
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Date & Time"),
          QStringLiteral("#Hashtag #Words"), QStringLiteral("Start line/End line")}},
        {QStringLiteral("Sort"),
         {QStringLiteral("Sort Lines Ascending"), QStringLiteral("Sort Lines Descending")}},
        {QStringLiteral("Count"), {QStringLiteral("Word Count & Frequency")}},
        {QStringLiteral("Quotes"),
         {QStringLiteral("Single > Double"), QStringLiteral("Double > Single")}},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QMenu* sub = submenu(menu.get(), it.key());
        // Stops here on a missing submenu, because titles() would dereference the null pointer.
        ASSERT_TRUE(sub) << it.key().toStdString();
        EXPECT_EQ(titles(sub), it.value()) << it.key().toStdString();
    }
    // A menu shows "&" doubled, or it would be taken for a shortcut mark.
    EXPECT_EQ(item(menu.get(), QStringLiteral("Clean & Unwrap"))->text(),
              QStringLiteral("Clean && Unwrap"));
    // Disabled items keep their place and title, which is why they also appear in the lists above.
    for (const char* title :
         {"Remove Lines Containing", "Words to Numbers", "Summarize", "Dates", "Phone Numbers"}) {
        QAction* unbuilt = item(menu.get(), QString::fromLatin1(title));
        ASSERT_TRUE(unbuilt) << title;
        EXPECT_FALSE(unbuilt->isEnabled()) << title;
    }
    // "Emojify" shares its submenu with the disabled "Words to Numbers" and "Summarize", so
    // disabling applies to the item and not to the whole submenu.
    EXPECT_TRUE(item(menu.get(), QStringLiteral("Emojify"))->isEnabled());
    // The object names of the other subsystems' items.
    EXPECT_EQ(item(menu.get(), QStringLiteral("URLs/Links"))->objectName(),
              QStringLiteral("extractURLs"));
    // The object name doesn't follow from the title, so changing one leaves the other to be
    // checked separately.
    EXPECT_EQ(item(menu.get(), QStringLiteral("Remove Numbers"))->objectName(),
              QStringLiteral("removeNumericCharacters"));
}

TEST_F(ClipMenuActionsTest, MoveToClipSetListsTheOtherSetsOldestFirstAndMovesTheClip)
{
    // "Work" is added before "Later" so that the expected order, which is by age, differs from
    // alphabetical order.
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Later")));
    store->addClip(textCopy(QStringLiteral("to move")));
    // The clip was added without naming a set and is found in "History"; its text and created date
    // are used below.
    const Clip clip = clipsOf(QStringLiteral("History")).front();

    // With "Favorites" as the clip's own set, that set is left out and the other three are listed.
    ClipMenuActions* actions =
        build(QStringLiteral("Text"), textDictionary(clip.clipText), QStringLiteral("Favorites"));
    EXPECT_EQ(
        titles(submenu(menu.get(), QString(MenuTitle::MoveToClipSet))),
        (QStringList{QStringLiteral("History"), QStringLiteral("Work"), QStringLiteral("Later")}));
    // With no set name nothing is left out, so all four sets appear, "History" among them.
    actions = build(QStringLiteral("Text"), textDictionary(clip.clipText), std::nullopt);
    EXPECT_EQ(titles(submenu(menu.get(), QString(MenuTitle::MoveToClipSet))),
              (QStringList{QStringLiteral("History"), QStringLiteral("Favorites"),
                           QStringLiteral("Work"), QStringLiteral("Later")}));

    // Without a set name the clip is taken to be in "History".
    actions->clipCreatedDate = clip.createdDate;
    // The search starts in the submenu, so "Work" can only match the entry of that clip set.
    item(submenu(menu.get(), QString(MenuTitle::MoveToClipSet)), QStringLiteral("Work"))->trigger();
    EXPECT_EQ(textsOf(QStringLiteral("Work")), QStringList{QStringLiteral("to move")});
    EXPECT_TRUE(textsOf(QStringLiteral("History")).isEmpty());
    // Moving a clip doesn't count as a used action.
    EXPECT_EQ(actionCount(), 0);
}

TEST_F(ClipMenuActionsTest, TransformsWorkOnTheClipTextAndCount)
{
    buildText(QStringLiteral("abc"));
    item(menu.get(), QStringLiteral("UPPERCASE"))->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("ABC"));
    EXPECT_EQ(actionCount(), 1);

    // Rich text alone: its characters, never its source.
    build(QStringLiteral("Text"),
          ClipDictionary{{QString(ClipboardType::RTF),
                          QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 hello rich}")}});
    // The expected text has neither the font name nor any control word from the source. The count
    // goes on from 1 to 2 although the menu is new.
    item(menu.get(), QStringLiteral("UPPERCASE"))->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("HELLO RICH"));
    EXPECT_EQ(actionCount(), 2);

    // No text: nothing runs, nothing counts (a date stamp neither).
    buildImage(testImage());
    // The earlier transforms have already written to the clipboard, so the check below compares
    // with this number and not with zero.
    const qsizetype writes = host.board.writes().size();
    build(QStringLiteral("Image"),
          ClipDictionary{{QString(ClipboardType::PNG), pngOf(testImage())}});
    // An image menu has neither "Date" nor "Paste as Plain Text", so the items are triggered in a
    // menu of no kind, which is a text menu, while the dictionary still holds only a picture.
    build(std::nullopt, ClipDictionary{{QString(ClipboardType::PNG), pngOf(testImage())}});
    item(menu.get(), QStringLiteral("Date"))->trigger();
    item(menu.get(), QStringLiteral("Paste as Plain Text"))->trigger();
    // clipboardText() would still give "HELLO RICH" here, so only the number of writes can show
    // that nothing was written.
    EXPECT_EQ(host.board.writes().size(), writes);
    EXPECT_EQ(actionCount(), 2);
    EXPECT_TRUE(windowCalls.isEmpty());

    // Text that isn't UTF-8 is no text.
    build(QStringLiteral("Text"),
          ClipDictionary{{QString(ClipboardType::String), QByteArray("\xff\xfe")}});
    // The bytes FF and FE never occur in valid UTF-8, so the transform finds no text to work on
    // and the count stays at 2.
    item(menu.get(), QStringLiteral("lowercase"))->trigger();
    EXPECT_EQ(actionCount(), 2);

    // Plain paste goes through the fixture's hook, so its effect is seen in windowCalls and it
    // raises the count to 3.
    buildText(QStringLiteral("paste me"));
    item(menu.get(), QStringLiteral("Paste as Plain Text"))->trigger();
    EXPECT_EQ(windowCalls, QStringList{QStringLiteral("pastePlainText paste me")});
    EXPECT_EQ(actionCount(), 3);
}

TEST_F(ClipMenuActionsTest, QuoteSwapWritesPlainTextAndCountsEvenWhenExcluded)
{
    // The text has one apostrophe and a pair of double quotes. An apostrophe is swapped like any
    // other single quote, so it's becomes it"s, while the quotes around "so" stay as they are.
    buildText(QStringLiteral("it's \"so\""));
    item(menu.get(), QStringLiteral("Single > Double"))->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("it\"s \"so\""));
    ASSERT_FALSE(host.board.writes().isEmpty());
    // The write must carry the plain string type and nothing else.
    EXPECT_EQ(host.board.writes().last().content.types(),
              QStringList{QString(ClipboardType::String)});
    EXPECT_EQ(host.sounds, 1);
    // In the other direction the pair around "so" turns single, giving it's 'so', and the count
    // reaches 2.
    item(menu.get(), QStringLiteral("Double > Single"))->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("it's 'so'"));
    EXPECT_EQ(actionCount(), 2);

    // While the host reports an exclusion the swap writes nothing, so the number of writes stays
    // put, yet the count still rises from 2 to 3.
    host.excluded = true;
    const qsizetype writes = host.board.writes().size();
    item(menu.get(), QStringLiteral("Single > Double"))->trigger();
    EXPECT_EQ(host.board.writes().size(), writes);
    EXPECT_EQ(actionCount(), 3);
}

// Rows that say nothing of where the SVG is (the clip browser's boxes, the
// pop-up menus' rows) still give the SVG window the clip's drawing.
TEST_F(ClipMenuActionsTest, TheSvgWindowGetsTheClipsDrawingWhenTheRowSaysNothing)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>";
    // The dictionary holds the drawing under the SVG type alone and svgURL is left unset, so the
    // hook can only receive the source text taken from the clip.
    build(QStringLiteral("SVG"), ClipDictionary{{QString(ClipboardType::Svg), svg}});
    windowCalls.clear();
    item(menu.get(), QString(ActionTitle::Svg))->trigger();
    EXPECT_EQ(windowCalls, QStringList{QStringLiteral("svg ") + QString::fromUtf8(svg)});
}

TEST_F(ClipMenuActionsTest, WindowActionsCallTheirWindowAndCountAsTheyShould)
{
    ClipMenuActions* actions =
        build(QStringLiteral("SVG"), textDictionary(QStringLiteral("<svg/>")));
    // A location given by the row takes precedence over the clip's own content, and it is read
    // when the item is triggered, so setting it after the build is enough.
    actions->svgURL = QStringLiteral("file:///tmp/a.svg");
    struct Case {
        QString title;
        QString call;
        int counted;
    };
    // Pin, SVG and AI leave the count alone; the other four each add one. "counted" is the growth
    // caused by a single trigger.
    const QList<Case> cases{
        {QString(ActionTitle::Pin), QStringLiteral("pin <svg/>"), 0},
        {QString(MenuTitle::GrabOCRText), QStringLiteral("capture"), 1},
        {MenuTitle::emoji(), QStringLiteral("emoji"), 1},
        {QString(ActionTitle::Svg), QStringLiteral("svg file:///tmp/a.svg"), 0},
        {QStringLiteral("Translate..."), QStringLiteral("translate <svg/>"), 1},
        {QStringLiteral("Start line/End line"), QStringLiteral("startLineEndLine <svg/>"), 1},
        {QString(ActionTitle::AI), QStringLiteral("ai"), 0},
    };
    for (const Case& c : cases) {
        windowCalls.clear();
        // All rows share one menu and one running count, so each row measures the difference from
        // its own starting value.
        const qint64 before = actionCount();
        // The search goes into submenus, which is how "Start line/End line" is found under
        // "Insert".
        QAction* action = item(menu.get(), c.title);
        // A title that isn't found has to stop the test before the null item is triggered.
        ASSERT_TRUE(action) << c.title.toStdString();
        action->trigger();
        EXPECT_EQ(windowCalls, QStringList{c.call}) << c.title.toStdString();
        EXPECT_EQ(actionCount() - before, c.counted) << c.title.toStdString();
    }

    // Pictures.
    ClipMenuActions* image = buildImage(testImage(40, 30));
    windowCalls.clear();
    // Resize is triggered before pin, and the expected list has the same order because the hooks
    // append as they are called.
    item(menu.get(), QString(ActionTitle::ResizeImage))->trigger();
    item(menu.get(), QString(ActionTitle::Pin))->trigger();
    EXPECT_EQ(windowCalls,
              (QStringList{QStringLiteral("resize 40x30"), QStringLiteral("pinImage 40x30")}));
    // Without its picture: no resize, and the pin still shows a picture.
    image->mainImage.reset();
    windowCalls.clear();
    const qint64 before = actionCount();
    item(menu.get(), QString(ActionTitle::ResizeImage))->trigger();
    item(menu.get(), QString(ActionTitle::Pin))->trigger();
    // Exactly one entry means the resize item stayed silent. It also guards first() below, which
    // needs a list that isn't empty.
    ASSERT_EQ(windowCalls.size(), 1);
    // Only the prefix is compared, since the point is that a picture is shown at all. The clip's
    // PNG bytes are still in the dictionary after mainImage is reset.
    EXPECT_TRUE(windowCalls.first().startsWith(QStringLiteral("pinImage ")));
    // Neither the pin nor a resize without a picture is counted.
    EXPECT_EQ(actionCount(), before);

    // A text pin needs the clip's text.
    ClipMenuActions* text = buildText(QStringLiteral("x"));
    // The text is still in the dictionary, but the pin relies on clipAttr alone, so resetting that
    // is enough to keep the hook from being called.
    text->clipAttr.reset();
    windowCalls.clear();
    item(menu.get(), QString(ActionTitle::Pin))->trigger();
    EXPECT_TRUE(windowCalls.isEmpty());
}

TEST_F(ClipMenuActionsTest, WindowsThatAreNotThereSayOnceAndCountNothing)
{
    // Clears the hooks that SetUp installed, so that no window can be opened and plain paste has
    // nowhere to go.
    services->windows = ClipActionWindows{};
    services->pastePlainText = nullptr;
    buildText(QStringLiteral("abc"));
    // Calling an empty std::function throws, so each of these items has to notice the missing hook
    // before using it. The count is then still 0 after seven triggers.
    for (const QString& title :
         {QString(MenuTitle::GrabOCRText), MenuTitle::emoji(), QStringLiteral("Translate..."),
          QStringLiteral("Start line/End line"), QString(ActionTitle::AI),
          QString(ActionTitle::Pin), QString(MenuTitle::PasteAsPlainText)})
        item(menu.get(), title)->trigger();
    EXPECT_EQ(actionCount(), 0);
}

TEST_F(ClipMenuActionsTest, SymbolsOpenTheSymbolsPageAndCount)
{
    // An image clip without text is used on purpose: the symbols item doesn't depend on the clip's
    // text, and it counts as one used action.
    buildImage(testImage());
    item(menu.get(), QString(ActionTitle::Symbols))->trigger();
    EXPECT_EQ(desktopApps.requests(),
              QStringList{QStringLiteral("url https://unicode.org/charts/")});
    EXPECT_EQ(actionCount(), 1);
}

TEST_F(ClipMenuActionsTest, ClipManagerCommandsArePosted)
{
    QList<ClipListCommand> commands;
    // The owner is the connection's context object. It is declared after the list, so it is
    // destroyed first and the connection is gone before the list that the lambda captures by
    // reference.
    QObject owner;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipListCommand, &owner,
                     [&](ClipListCommand command) { commands << command; });
    ClipMenuActions* actions = buildText(QStringLiteral("x"));
    // The commands are called directly and not through menu items. They are checked without
    // running the event loop, so the signal has to arrive during the call.
    actions->newClipInClipManager();
    actions->deleteClipInClipManager();
    EXPECT_EQ(commands,
              (QList<ClipListCommand>{ClipListCommand::newClip, ClipListCommand::deleteClip}));
    // Commands to the clip manager are not counted as used actions.
    EXPECT_EQ(actionCount(), 0);
}

TEST_F(ClipMenuActionsTest, FirstUseOfTheCounterStoresOne)
{
    ClipMenuActions* actions = buildText(QStringLiteral("x"));
    // Removing the key makes the counter start from a missing value, which must count as zero, so
    // the first use stores 1.
    settings->removeObject(StatsKey::ActionUsedCount);
    actions->incrementActionUsedCount();
    EXPECT_EQ(settings->object(StatsKey::ActionUsedCount).toLongLong(), 1);
    // A value that isn't a number is also taken as zero, so the next use replaces "many" with 1.
    settings->setString(StatsKey::ActionUsedCount, QStringLiteral("many"));
    actions->incrementActionUsedCount();
    EXPECT_EQ(settings->object(StatsKey::ActionUsedCount).toLongLong(), 1);
    actions->incrementActionUsedCount();
    // A second Settings object on the same file reads the 2, so the count has reached the file and
    // isn't only held in memory.
    EXPECT_EQ(Settings(settings->filePath()).integerForKey(StatsKey::ActionUsedCount), 2);
}

TEST_F(ClipMenuActionsTest, TheClipOfARowFillsTheMenu)
{
    menu = std::make_unique<QMenu>();
    // The object is made by hand because build() writes the fields directly, while this test is
    // about setClip() filling them.
    auto* actions = new ClipMenuActions(*services, menu.get());
    ClipActionTarget picture;
    picture.clipDict = ClipDictionary{{QString(ClipboardType::PNG), pngOf(testImage(5, 5))}};
    picture.clipCategory = QStringLiteral("Image");
    picture.mainImage = testImage(5, 5);
    picture.clipSetName = QStringLiteral("Favorites");
    actions->setClip(picture);
    // The target has a picture and no text, so there is nothing to put in clipAttr.
    EXPECT_FALSE(actions->clipAttr);
    EXPECT_EQ(actions->clipSetName, QStringLiteral("Favorites"));
    ASSERT_TRUE(actions->mainImage);
    // The menu is filled only after setClip(), because the category decides whether the resize
    // item appears.
    actions->buildActionMenu(menu.get());
    EXPECT_TRUE(titles(menu.get()).contains(QString(ActionTitle::ResizeImage)));

    // Empty values are not set: no kind is a text clip, no set is "History".
    ClipActionTarget bare;
    bare.clipDict = textDictionary(QStringLiteral("plain"));
    // The same object is used again, so this also shows that "Image", "Favorites" and the picture
    // of the previous clip are cleared and don't leak into the next one.
    actions->setClip(bare);
    EXPECT_FALSE(actions->clipCategory);
    EXPECT_FALSE(actions->clipSetName);
    EXPECT_FALSE(actions->mainImage);
    EXPECT_EQ(actions->readClipText(), QStringLiteral("plain"));
}

// The actions of a text of megabytes read it on a worker: opening the menu
// (its "Share To" fill) reads nothing of it, and an action runs once the
// text is read there, also when its menu is gone by then. Both read and
// decoded the text on the GUI thread.
TEST_F(ClipMenuActionsTest, ATextOfMegabytesIsReadOnAWorkerByTheActionThatNeedsIt)
{
    menu = std::make_unique<QMenu>();
    auto* actions = new ClipMenuActions(*services, menu.get());
    QThread* gui = QThread::currentThread();
    // The counters are atomic because the worker thread may raise one while this thread reads it.
    std::atomic<int> readHere{0};
    std::atomic<int> readOnWorker{0};
    ClipActionTarget target;
    target.clipCategory = QStringLiteral("Text");
    // The two plain readers count their calls and return "read here", so using one of them by
    // mistake would show both in readHere and in the clipboard text.
    target.readClipDict = [&readHere] {
        ++readHere;
        return textDictionary(QStringLiteral("read here"));
    };
    target.readClipAttr = [&readHere] {
        ++readHere;
        return QStringLiteral("read here");
    };
    target.readClipDictOnWorker = [&readOnWorker, gui] {
        // Only a call from another thread is counted. If this reader ran on the GUI thread,
        // readOnWorker would stay at 0 and the check at the end would fail.
        if (QThread::currentThread() != gui)
            ++readOnWorker;
        return textDictionary(QStringLiteral("megabytes of text"));
    };
    actions->setClip(target);
    actions->buildActionMenu(menu.get());
    open(menu.get());
    QMenu* share = submenu(menu.get(), ActionTitle::ShareTo);
    ASSERT_TRUE(share);
    ASSERT_TRUE(item(share, ActionTitle::saveToFile()));
    // The item has to be enabled without knowing the text, since neither reader may have run by
    // this point.
    EXPECT_TRUE(item(share, ActionTitle::saveToFile())->isEnabled());
    EXPECT_EQ(readHere, 0);
    EXPECT_EQ(readOnWorker, 0);

    item(menu.get(), QStringLiteral("UPPERCASE"))->trigger();
    // Deleting the menu right after the trigger also deletes the action object, so the pending
    // work must not depend on either of them.
    menu.reset();
    // The result arrives later, so the test waits for the text itself. Seeing it also means the
    // read is over, which matters because the reader captures a local counter by reference.
    ASSERT_TRUE(waitFor([&] { return clipboardText() == QStringLiteral("MEGABYTES OF TEXT"); }));
    // One action reads the text once, on the worker, and is counted once although its menu is
    // gone.
    EXPECT_EQ(readOnWorker, 1);
    EXPECT_EQ(readHere, 0);
    EXPECT_EQ(actionCount(), 1);
}
