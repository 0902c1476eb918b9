/*
 * Drives the tray controller's paste-by-number command with texts such as "2", "1.0" and "2-4" and
 * checks which clips come out. Each test stores its clips and settings, then calls ready() so that
 * the menu has been rebuilt from them before a number is used. A single number is judged by the
 * first text written to the system clipboard once a paste keystroke was sent, a range by the
 * clipboard's multiple-paste queue. The keystroke and write records grow across calls, so a test
 * that pastes repeatedly clears them in between.
 */
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/Tools.h"

#include <gtest/gtest.h>

namespace {

class NumberedPasteTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The kinds start out shown, so a test hides one by turning off a single setting.
        for (const auto key :
             {DefaultsKey::ShowTextClip, DefaultsKey::ShowImageClip, DefaultsKey::ShowURLClip,
              DefaultsKey::ShowPDFClip, DefaultsKey::ShowCSVClip})
            settings->setBool(key, true);
    }
    void ready()
    {
        createShell();
        // The redraw finishes later on the event loop. The count is read first, so that a higher
        // one proves a rebuild that began after the test's clips were stored.
        const int before = controller()->rebuildCount();
        controller()->redrawMainMenu();
        ASSERT_TRUE(waitFor([&] { return controller()->rebuildCount() > before; }, 3000));
    }
    TrayController* controller() { return shell->trayController(); }
    // The text of the clip pasted at once, if any.
    QString pasted()
    {
        // With no paste keystroke the null string comes back after the full 1.5 seconds, so a test
        // that expects no paste costs that wait.
        if (!waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 1500))
            return QString();
        return writtenTexts().value(0);
    }
    QStringList queued() const
    {
        // The queue's own order is kept, so the tests also check the order in which a range was
        // queued.
        QStringList texts;
        for (const ClipDictionary& entry : clipboard->multiplePasteQueue())
            texts << QString::fromUtf8(entry.value(QString(ClipboardType::String)));
        return texts;
    }
    // History: clip 0 (the system clip) "h0" ... newest first.
    void history(const QList<StoredClip>& oldestFirst)
    {
        for (const StoredClip& clip : oldestFirst)
            addClip(ClipSetName::History, clip);
    }
};

TEST_F(NumberedPasteTest, ASingleNumberCountsOnlyTheShownKinds)
{
    // Shown clips count as h0 = 0, h1 = 1, h2 = 2. If the hidden picture took a number, "2" would
    // mean the picture.
    history({{QStringLiteral("h3")},
             {QStringLiteral("h2")},
             {QStringLiteral("picture"), QStringLiteral("Image")},
             {QStringLiteral("h1")},
             {QStringLiteral("h0"), QStringLiteral("Text"), true, true}});
    settings->setBool(DefaultsKey::ShowImageClip, false);
    ready();
    controller()->pasteClipByNumber(QStringLiteral("2"));
    EXPECT_EQ(pasted(), "h2");
}

TEST_F(NumberedPasteTest, ZeroIsTheSystemClipWhateverItsKind)
{
    history({{QStringLiteral("h1")},
             {QStringLiteral("system picture"), QStringLiteral("Image"), true, true}});
    // Pictures are hidden, yet number 0 must still reach the newest clip; skipping it would paste
    // "h1".
    settings->setBool(DefaultsKey::ShowImageClip, false);
    ready();
    controller()->pasteClipByNumber(QStringLiteral("0"));
    EXPECT_EQ(pasted(), "system picture");
}

TEST_F(NumberedPasteTest, ASetNumberCountsTheSetsAfterHistory)
{
    // Favorites is set 1 and Work is set 2. Within a set the clip added last is position 0, so
    // "fav new" is 1.0 and "fav old" 1.1.
    addClipSet(QStringLiteral("Work"));
    addTextClip(ClipSetName::Favorites, QStringLiteral("fav old"));
    addTextClip(ClipSetName::Favorites, QStringLiteral("fav new"));
    addTextClip(QStringLiteral("Work"), QStringLiteral("work 0"));
    ready();
    controller()->pasteClipByNumber(QStringLiteral("1.0"));
    EXPECT_EQ(pasted(), "fav new");
    // Both records must go: pasted() would otherwise find the earlier keystroke at once and return
    // the earlier text.
    keys.clear();
    systemClipboard.clearWrites();
    controller()->pasteClipByNumber(QStringLiteral("1.1"));
    EXPECT_EQ(pasted(), "fav old");
    keys.clear();
    systemClipboard.clearWrites();
    controller()->pasteClipByNumber(QStringLiteral("2.0"));
    EXPECT_EQ(pasted(), "work 0");
    keys.clear();
    systemClipboard.clearWrites();
    // There is no third set, so nothing is pasted and pasted() times out.
    controller()->pasteClipByNumber(QStringLiteral("3.0"));
    EXPECT_EQ(pasted(), QString());
}

// The rows of a set are sorted by title: the numbers are those the rows
// show, for single clips and ranges; by date they count newest first.
TEST_F(NumberedPasteTest, NumbersInASortedSetAreThoseOfItsRows)
{
    // Sorted by title the rows are apple, banana, cherry; by date they are banana, apple, cherry.
    for (const char* text : {"cherry", "apple", "banana"})
        addTextClip(ClipSetName::Favorites, QString::fromLatin1(text));
    settings->setString(DefaultsKey::SortMenu, QString(SortMenuValue::SortAlphabetically));
    ready();
    controller()->pasteClipByNumber(QStringLiteral("1.0"));
    EXPECT_EQ(pasted(), "apple");
    keys.clear();
    systemClipboard.clearWrites();
    // The set number before the dot holds for the whole range: positions 1 to 2 of set 1.
    controller()->pasteClipByNumber(QStringLiteral("1.1-2"));
    EXPECT_EQ(queued(), QStringList({"banana", "cherry"}));
    clipboard->clearMultiplePasteQueue();
    keys.clear();
    systemClipboard.clearWrites();
    settings->setString(DefaultsKey::SortMenu, QString(SortMenuValue::SortByDate));
    // No redraw is awaited after the change of order, so the number must follow the new setting by
    // itself.
    controller()->pasteClipByNumber(QStringLiteral("1.0"));
    EXPECT_EQ(pasted(), "banana");
}

TEST_F(NumberedPasteTest, ARangeQueuesEveryClipOfItsPositions)
{
    history({{QStringLiteral("h5")},
             {QStringLiteral("h4")},
             {QStringLiteral("picture 3"), QStringLiteral("Image")},
             {QStringLiteral("h2")},
             {QStringLiteral("h1")},
             {QStringLiteral("h0"), QStringLiteral("Text"), true, true}});
    settings->setBool(DefaultsKey::ShowImageClip, false);
    ready();
    // Unlike a single number, a range counts hidden kinds too: h0 = 0, h1 = 1, h2 = 2, picture 3 =
    // 3, h4 = 4.
    controller()->pasteClipByNumber(QStringLiteral("2-4"));
    EXPECT_EQ(queued(), QStringList({"h2", "picture 3", "h4"}));
}

TEST_F(NumberedPasteTest, ARangePastOneSetsEndQueuesWhatExists)
{
    addClipSet(QStringLiteral("Work"));
    for (const char* text : {"w2", "w1", "w0"})
        addTextClip(ClipSetName::Favorites, QString::fromLatin1(text));
    ready();
    // Favorites holds w0, w1 and w2 at 0 to 2. Position 3 does not exist and is left out without
    // spoiling the rest of the range.
    controller()->pasteClipByNumber(QStringLiteral("1.2-3"));
    EXPECT_EQ(queued(), QStringList({"w2"}));
}

TEST_F(NumberedPasteTest, ABadRangeEmptiesTheQueueAndPastesNothing)
{
    history({{QStringLiteral("h1")}, {QStringLiteral("h0")}});
    ready();
    for (const char* text : {"3-1", "5-", "-5", "1.2.3", ".5", "2.", "2.-5", ".1-5"}) {
        // A leftover entry is put in before each text, so an empty queue afterwards shows that the
        // call emptied it.
        clipboard->setMultiplePasteQueue(
            {ClipDictionary{{QString(ClipboardType::String), "left"}}});
        controller()->pasteClipByNumber(QString::fromLatin1(text));
        // Texts without a hyphen are not ranges, so nothing is asserted about the queue for them.
        if (QString::fromLatin1(text).contains(QLatin1Char('-')))
            EXPECT_TRUE(clipboard->multiplePasteQueue().isEmpty()) << text;
        spin(20);
    }
    // The keystrokes are not cleared in the loop, so this one check covers all the texts.
    EXPECT_FALSE(keys.sent().contains(QStringLiteral("paste")));
}

TEST_F(NumberedPasteTest, ClipsWithoutDataHaveNoNumberAndStayInTheStore)
{
    history({{QStringLiteral("h1")},
             {QStringLiteral("broken"), QStringLiteral("Unknown")},
             {QStringLiteral("no data"), QStringLiteral("Text"), false},
             {QStringLiteral("h0")}});
    ready();
    // Counted over the whole store "h1" would be 3; the two clips that cannot be pasted take no
    // number, so it is 1.
    controller()->pasteClipByNumber(QStringLiteral("1"));
    EXPECT_EQ(pasted(), "h1");
    EXPECT_EQ(textsOf(ClipSetName::History).size(), 4);
}

TEST_F(NumberedPasteTest, NothingIsPastedIntoAnExcludedApplication)
{
    history({{QStringLiteral("h1")}, {QStringLiteral("h0")}});
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("keepassxc")});
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("keepassxc"));
    ready();
    // Both forms are tried, since a single number and a range give their results by different
    // ways.
    controller()->pasteClipByNumber(QStringLiteral("1"));
    controller()->pasteClipByNumber(QStringLiteral("0-1"));
    spin(100);
    EXPECT_TRUE(keys.sent().isEmpty());
}

} // namespace
