#include "tests/clipboard/engine/EngineTestFixture.h"

#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include <QDate>
#include <QElapsedTimer>

namespace {

ClipDictionary imageClip()
{
    ClipDictionary clip;
    clip.insert(ClipboardType::PNG, "png");
    return clip;
}

} // namespace

class PasteRun : public EngineTestFixture {
protected:
    void SetUp() override
    {
        EngineTestFixture::SetUp();
        startWithSystemClip();
        // The target fetches every paste at once.
        keys.setObserver([&](const QString& key) {
            if (key == QLatin1String("paste"))
                QMetaObject::invokeMethod(
                    &systemClipboard, [&] { systemClipboard.simulateFetch(); },
                    Qt::QueuedConnection);
        });
    }
};

TEST_F(PasteRun, PastesEveryQueuedClipHalfASecondApartThenRestores)
{
    clipboard->setMultiplePasteQueue({textClip(QStringLiteral("one")),
                                      textClip(QStringLiteral("two")),
                                      textClip(QStringLiteral("three"))});
    QElapsedTimer clock;
    clock.start();
    QList<qint64> times;
    keys.setObserver([&](const QString&) {
        times << clock.elapsed();
        QMetaObject::invokeMethod(
            &systemClipboard, [&] { systemClipboard.simulateFetch(); }, Qt::QueuedConnection);
    });
    clipboard->pasteMultiple();
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 4; }, 4000));
    EXPECT_EQ(writtenTexts(),
              (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                           QStringLiteral("system clip")}));
    ASSERT_EQ(times.size(), 3);
    EXPECT_GE(times[1] - times[0], 450);
    EXPECT_GE(times[2] - times[1], 450);
    EXPECT_EQ(environment.sounds, (QStringList{QStringLiteral("Purr"), QStringLiteral("Purr"),
                                               QStringLiteral("Purr")}));
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 3);
    EXPECT_TRUE(clipboard->multiplePasteQueue().isEmpty());
    spin(150);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);
}

TEST_F(PasteRun, PlainTextModeDropsClipsWithoutTextAtOnce)
{
    settings->setBool(DefaultsKey::PastePlainText, true);
    clipboard->setMultiplePasteQueue(
        {textClip(QStringLiteral("one")), imageClip(), textClip(QStringLiteral("two"))});
    clipboard->pasteMultiple();
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 3; }, 3000));
    EXPECT_EQ(writtenTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                           QStringLiteral("system clip")}));
    EXPECT_EQ(keys.sent().size(), 2);
}

TEST_F(PasteRun, ANewRunCancelsTheOneInProgress)
{
    clipboard->setMultiplePasteQueue({textClip(QStringLiteral("a1")),
                                      textClip(QStringLiteral("a2")),
                                      textClip(QStringLiteral("a3"))});
    clipboard->pasteMultiple();
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    clipboard->setMultiplePasteQueue({textClip(QStringLiteral("b1"))});
    clipboard->pasteMultiple();
    ASSERT_TRUE(
        waitFor([&] { return writtenTexts().contains(QStringLiteral("system clip")); }, 3000));
    spin(1200);
    EXPECT_EQ(writtenTexts(), (QStringList{QStringLiteral("a1"), QStringLiteral("b1"),
                                           QStringLiteral("system clip")}));
}

TEST_F(PasteRun, ExcludedApplicationStopsTheRunBeforeTheNextStep)
{
    clipboard->setMultiplePasteQueue(
        {textClip(QStringLiteral("one")), textClip(QStringLiteral("two"))});
    clipboard->pasteMultiple();
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    environment.excluded = true;
    spin(1300);
    EXPECT_EQ(writtenTexts(), QStringList{QStringLiteral("one")});
    EXPECT_EQ(keys.sent().size(), 1);
}

// The key that ended the trigger, held back, waits for the expansion: it
// comes after the clip has been fetched, in place of the space the clip asks
// for (one space after the clip, not two; no space before a Tab or Return).
// Other work that waits comes after the clip and its space.
TEST_F(PasteRun, AHeldEndKeyComesAfterTheFetchedClipInPlaceOfItsSpace)
{
    QStringList order;
    keys.setObserver([&](const QString& key) { order << key; });
    clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 2, false,
                            true);
    clipboard->typeEndKeyAfterTriggerExpansion([&] { keys.sendKey(0xff09, false); });
    EXPECT_EQ(order, (QStringList{QStringLiteral("backspace 2"), QStringLiteral("paste")}));
    // Not fetched yet: nothing more, however long.
    spin(400);
    EXPECT_EQ(order.size(), 2);
    systemClipboard.simulateFetch();
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }, 1000));
    spin(100);
    EXPECT_EQ(order.mid(2), QStringList{QStringLiteral("key 0xff09")});

    order.clear();
    clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 2, false,
                            true);
    clipboard->afterTriggerExpansion([&] { keys.sendKey(0x62, false); });
    systemClipboard.simulateFetch();
    ASSERT_TRUE(waitFor([&] { return order.size() == 4; }, 1000));
    EXPECT_EQ(order.mid(2),
              (QStringList{QStringLiteral("shift+space"), QStringLiteral("key 0x62")}));
    // With no expansion under way, at once.
    clipboard->typeEndKeyAfterTriggerExpansion([&] { keys.sendKey(0xff0d, true); });
    EXPECT_EQ(order.last(), QStringLiteral("shift+key 0xff0d"));
}

// The target showed that it handled the paste keys without fetching the
// clip (Ctrl+V scrolls there): the end key held back goes on at once, well
// before the quarter of a minute a target that is behind is given. The
// restore still waits for a fetch (a program may ask late).
TEST_F(PasteRun, AnEndKeyGoesOnOnceTheTargetPassedOverThePaste)
{
    systemClipboard.setPasteTargetKnown(true);
    QStringList order;
    keys.setObserver([&](const QString& key) { order << key; });
    clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 2, false,
                            true);
    clipboard->typeEndKeyAfterTriggerExpansion([&] { keys.sendKey(0x20, false); });
    ASSERT_EQ(order, (QStringList{QStringLiteral("backspace 2"), QStringLiteral("paste")}));
    spin(300);
    EXPECT_EQ(order.size(), 2);
    QElapsedTimer clock;
    clock.start();
    systemClipboard.simulatePasteNotFetched();
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(order.last(), QStringLiteral("key 0x20"));
    spin(600);
    EXPECT_EQ(writtenTexts(), QStringList{QStringLiteral("Best regards")});
}

// The user turned to another window while the expansion waited: its paste
// key, and the space after the clip, stay out of that window (what was
// typed belongs to the one the trigger was typed in).
TEST_F(PasteRun, AnExpansionTypesNothingIntoAWindowTheUserTurnedTo)
{
    QStringList order;
    keys.setObserver([&](const QString& key) { order << key; });
    const struct {
        const char* when;
        bool beforePasteKey;
    } cases[] = {{"before the paste key", true}, {"before the space", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        order.clear();
        keys.setKeyboardWindow(1);
        systemClipboard.setFocusedOwnerHolding(c.beforePasteKey);
        clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 2, false,
                                true);
        bool followed = false;
        clipboard->afterTriggerExpansion([&] { followed = true; });
        keys.setKeyboardWindow(2);
        if (c.beforePasteKey)
            systemClipboard.focusedOwnerLetGo();
        else
            systemClipboard.simulateFetch();
        ASSERT_TRUE(waitFor([&] { return followed; }, 2000));
        spin(300);
        EXPECT_EQ(order, c.beforePasteKey ? QStringList{QStringLiteral("backspace 2")}
                                          : (QStringList{QStringLiteral("backspace 2"),
                                                         QStringLiteral("paste")}));
    }
    systemClipboard.setFocusedOwnerHolding(false);
}

// An expansion that stops at its gates leaves the space of the one before
// alone: the end key it held back follows that one's clip and space.
TEST_F(PasteRun, AnEndKeyTakesOnlyTheSpaceOfItsOwnExpansion)
{
    QStringList order;
    keys.setObserver([&](const QString& key) { order << key; });
    clipboard->pasteTrigger(textClip(QStringLiteral("first")), ClipKind::Text, 2, false, true);
    environment.excluded = true;
    clipboard->pasteTrigger(textClip(QStringLiteral("second")), ClipKind::Text, 2, false, true);
    clipboard->typeEndKeyAfterTriggerExpansion([&] { keys.sendKey(0x20, false); });
    environment.excluded = false;
    systemClipboard.simulateFetch();
    ASSERT_TRUE(waitFor([&] { return order.size() == 4; }, 1000));
    EXPECT_EQ(order, (QStringList{QStringLiteral("backspace 2"), QStringLiteral("paste"),
                                  QStringLiteral("shift+space"), QStringLiteral("key 0x20")}));
}

// Keys typed after Ctrl+Alt+V or a numbered paste wait until the pasted clip
// has been fetched and the application has had a moment to insert it.
TEST_F(PasteRun, TypingWaitsForThePastesUnderWay)
{
    QStringList order;
    QElapsedTimer clock;
    keys.setObserver([&](const QString& key) { order << key; });
    const auto typeAfterPaste = [&] {
        clipboard->afterPaste([&] { order << QStringLiteral("typed %1").arg(clock.elapsed()); });
    };
    // Nothing under way: at once.
    typeAfterPaste();
    ASSERT_EQ(order.size(), 1);
    EXPECT_TRUE(order.front().startsWith(QStringLiteral("typed")));

    struct Case {
        const char* name;
        std::function<void()> paste;
    };
    const Case cases[] = {
        {"a numbered paste",
         [&] { clipboard->pasteClip(textClip(QStringLiteral("numbered")), ClipKind::Text); }},
        {"Ctrl+Alt+V", [&] { clipboard->toggleClipboard(); }},
        {"a range",
         [&] {
             clipboard->setMultiplePasteQueue(
                 {textClip(QStringLiteral("one")), textClip(QStringLiteral("two"))});
             clipboard->pasteMultiple();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.clear();
        c.paste();
        clock.start();
        typeAfterPaste();
        ASSERT_TRUE(waitFor([&] { return order.contains(QStringLiteral("paste")); }, 2000));
        spin(300);
        EXPECT_EQ(order.filter(QStringLiteral("typed")).size(), 0)
            << order.join(QStringLiteral(", ")).toStdString();
        const int pastes = QString::fromLatin1(c.name) == QLatin1String("a range") ? 2 : 1;
        for (int i = 0; i < pastes; ++i) {
            ASSERT_TRUE(waitFor([&] { return order.count(QStringLiteral("paste")) > i; }, 3000));
            clock.start();
            systemClipboard.simulateFetch();
        }
        ASSERT_TRUE(
            waitFor([&] { return !order.filter(QStringLiteral("typed")).isEmpty(); }, 3000));
        EXPECT_EQ(order.last().left(5), QStringLiteral("typed"));
    }
    // Fetched at once: the application still has a moment to insert it.
    order.clear();
    clock.start();
    clipboard->pasteClip(textClip(QStringLiteral("numbered")), ClipKind::Text);
    typeAfterPaste();
    ASSERT_TRUE(waitFor([&] { return order.contains(QStringLiteral("paste")); }, 2000));
    systemClipboard.simulateFetch();
    ASSERT_TRUE(waitFor([&] { return !order.filter(QStringLiteral("typed")).isEmpty(); }, 3000));
    EXPECT_GE(order.last().mid(6).toInt(), 180);
}

TEST_F(PasteRun, TriggerIsErasedThenTheClipPastedThenASpaceTyped)
{
    QStringList order;
    keys.setObserver([&](const QString& key) {
        order << key + QLatin1Char('@') + QString::number(systemClipboard.writes().size());
        if (key == QLatin1String("paste"))
            QMetaObject::invokeMethod(
                &systemClipboard, [&] { systemClipboard.simulateFetch(); }, Qt::QueuedConnection);
    });
    settings->setString(DefaultsKey::TrigrSoundName, QStringLiteral("Glass"));
    settings->setDouble(DefaultsKey::TrigrSoundVolume, 0.5);
    clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 5, false,
                            true);
    // Backspaces and Ctrl+V before the call returns, around the write.
    EXPECT_EQ(order, (QStringList{QStringLiteral("backspace 5@0"), QStringLiteral("paste@1")}));
    EXPECT_EQ(writtenTexts(), QStringList{QStringLiteral("Best regards")});
    EXPECT_EQ(environment.sounds, QStringList{QStringLiteral("Glass@0.5")});
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }, 1000));
    EXPECT_EQ(order.last(), QStringLiteral("shift+space@1"));
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 1500));
    EXPECT_EQ(writtenTexts().last(), QStringLiteral("system clip"));
    EXPECT_EQ(settings->integerForKey(StatsKey::TriggersCount), 1);
    EXPECT_EQ(settings->integerForKey(StatsKey::TriggerCharCount), 12);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 1);
    spin(150);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);
}

// The write took the clipboard from the program with the keyboard, which
// pastes its own copy until it has handled that loss: the paste keys wait for
// it (the clipboard tells when), for a trigger and a clip alike; the space of
// the trigger comes after them.
TEST_F(PasteRun, PasteKeysWaitUntilTheProgramThatLostTheClipboardLetsGo)
{
    QStringList order;
    keys.setObserver([&](const QString& key) {
        order << key;
        if (key == QLatin1String("paste"))
            QMetaObject::invokeMethod(
                &systemClipboard, [&] { systemClipboard.simulateFetch(); }, Qt::QueuedConnection);
    });
    systemClipboard.setFocusedOwnerHolding(true);
    struct Case {
        const char* name;
        std::function<void()> paste;
        QStringList keysAfter;
    };
    const Case cases[] = {
        {"a trigger",
         [&] {
             clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 3,
                                     false, true);
         },
         {QStringLiteral("backspace 3"), QStringLiteral("paste"), QStringLiteral("shift+space")}},
        {"a clip",
         [&] { clipboard->pasteClip(textClip(QStringLiteral("numbered")), ClipKind::Text); },
         {QStringLiteral("paste")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.clear();
        systemClipboard.clearWrites();
        c.paste();
        spin(400);
        EXPECT_FALSE(order.contains(QStringLiteral("paste")))
            << order.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(systemClipboard.writes().size(), 1);
        systemClipboard.focusedOwnerLetGo();
        EXPECT_TRUE(waitFor([&] { return order == c.keysAfter; }, 2000))
            << order.join(QStringLiteral(", ")).toStdString();
        // The restore follows the fetch.
        EXPECT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 3000));
    }
}

// The first write of a run took the clipboard from the program with the
// keyboard: its paste key waits for that program as a single paste's does.
TEST_F(PasteRun, TheFirstKeyOfARunWaitsUntilTheProgramThatLostTheClipboardLetsGo)
{
    systemClipboard.setFocusedOwnerHolding(true);
    clipboard->setMultiplePasteQueue(
        {textClip(QStringLiteral("one")), textClip(QStringLiteral("two"))});
    clipboard->pasteMultiple();
    spin(400);
    EXPECT_EQ(keys.sent(), QStringList());
    EXPECT_EQ(systemClipboard.writes().size(), 1);
    // The later writes take the clipboard from this process.
    systemClipboard.setFocusedOwnerHolding(false);
    systemClipboard.focusedOwnerLetGo();
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 3; }, 4000));
    EXPECT_EQ(writtenTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                           QStringLiteral("system clip")}));
    EXPECT_EQ(keys.sent(), (QStringList{QStringLiteral("paste"), QStringLiteral("paste")}));
}

// The user copies while the paste keys wait for the program that lost the
// clipboard: sent then, they would paste that copy. None is sent, and what
// waits for the paste (the keys typed meanwhile) goes on.
TEST_F(PasteRun, PasteKeysThatWaitedAreNotSentOnceTheClipWasReplaced)
{
    QStringList order;
    keys.setObserver([&](const QString& key) { order << key; });
    systemClipboard.setFocusedOwnerHolding(true);
    struct Case {
        const char* name;
        std::function<void(std::function<void()> typed)> paste;
        QStringList keysSent;
    };
    const Case cases[] = {
        {"a trigger",
         [&](std::function<void()> typed) {
             clipboard->pasteTrigger(textClip(QStringLiteral("Best regards")), ClipKind::Text, 3,
                                     false, true);
             clipboard->afterTriggerExpansion(std::move(typed));
         },
         {QStringLiteral("backspace 3")}},
        {"a clip",
         [&](std::function<void()> typed) {
             clipboard->pasteClip(textClip(QStringLiteral("numbered")), ClipKind::Text);
             clipboard->afterPaste(std::move(typed));
         },
         {}},
        {"a run",
         [&](std::function<void()> typed) {
             clipboard->setMultiplePasteQueue(
                 {textClip(QStringLiteral("one")), textClip(QStringLiteral("two"))});
             clipboard->pasteMultiple();
             clipboard->afterPaste(std::move(typed));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.clear();
        bool typed = false;
        c.paste([&] { typed = true; });
        spin(100);
        systemClipboard.simulateCopyText(QStringLiteral("copied meanwhile"));
        systemClipboard.focusedOwnerLetGo();
        EXPECT_TRUE(waitFor([&] { return typed; }, 3000));
        spin(200);
        EXPECT_EQ(order, c.keysSent) << order.join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(PasteRun, TriggerWithNothingToPasteStaysInTheDocument)
{
    clipboard->pasteTrigger(imageClip(), ClipKind::Text, 4, false, false);
    ClipDictionary badText;
    badText.insert(ClipboardType::String, QByteArray("\xc3", 1));
    clipboard->pasteTrigger(badText, ClipKind::Text, 4, false, false);
    clipboard->pasteTrigger(ClipDictionary(), ClipKind::Text, 4, true, false);
    spin(50);
    EXPECT_TRUE(keys.sent().isEmpty());
    EXPECT_TRUE(systemClipboard.writes().isEmpty());
    EXPECT_EQ(settings->integerForKey(StatsKey::TriggersCount), 0);
}

TEST_F(PasteRun, FormattedAndImageTriggersPasteEveryRepresentation)
{
    ClipDictionary clip = textClip(QStringLiteral("%yyyy stays"));
    clip.insert(ClipboardType::HTML, "<i>%yyyy stays</i>");
    clipboard->pasteTrigger(clip, ClipKind::Text, 2, true, false);
    EXPECT_EQ(systemClipboard.writes().last().content.size(), 2);
    EXPECT_EQ(writtenTexts().last(), QStringLiteral("%yyyy stays"));
    EXPECT_EQ(settings->integerForKey(StatsKey::TriggerCharCount), 11);

    ClipDictionary image = imageClip();
    clipboard->pasteTrigger(image, ClipKind::Image, 2, false, false);
    EXPECT_EQ(systemClipboard.writes().last().content.types(), QStringList{ClipboardType::PNG});
    EXPECT_EQ(settings->integerForKey(StatsKey::TriggersCount), 2);
    EXPECT_EQ(settings->integerForKey(StatsKey::TriggerCharCount), 11);
}

TEST_F(PasteRun, PlainTriggerFillsDatePlaceholdersAndReadsRichText)
{
    clipboard->pasteTrigger(textClip(QStringLiteral("Year %yyyy")), ClipKind::Text, 1, false,
                            false);
    EXPECT_EQ(writtenTexts().last(),
              QStringLiteral("Year ") + QString::number(QDate::currentDate().year()));

    ClipDictionary rich;
    rich.insert(ClipboardType::RTF, "{\\rtf1\\ansi {\\b Signed} %yy}");
    clipboard->pasteTrigger(rich, ClipKind::Text, 1, false, false);
    EXPECT_EQ(writtenTexts().last(),
              QStringLiteral("Signed ") +
                  QString::number(QDate::currentDate().year() % 100).rightJustified(2, u'0'));
}

// The characters an expansion counts are those of the clip's text as it is
// stored, whatever its date placeholders grow or shrink to; a character is
// what the user sees as one.
TEST_F(PasteRun, AnExpansionCountsTheCharactersOfTheStoredText)
{
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
    struct Case {
        QString stored;
        qint64 characters;
    };
    const Case cases[] = {
        {QStringLiteral("Year %yyyy"), 10},
        {QStringLiteral("On %M/%d/%yy at HH:mm"), 21},
        {family + QStringLiteral(" %yyyy"), 7},
    };
    for (const Case& c : cases) {
        const qint64 before = settings->integerForKey(StatsKey::TriggerCharCount);
        clipboard->pasteTrigger(textClip(c.stored), ClipKind::Text, 1, false, false);
        EXPECT_NE(writtenTexts().last(), c.stored) << "no placeholder was filled in";
        EXPECT_EQ(settings->integerForKey(StatsKey::TriggerCharCount) - before, c.characters)
            << c.stored.toStdString();
    }
}

TEST_F(PasteRun, StoreHandsTypedTriggersToTheEngine)
{
    store->addNewClip(QStringLiteral("History"), textClip(QStringLiteral("expanded")),
                      QStringLiteral("expanded"));
    const Clip clip = store->getSystemClip();
    store->updateClipTrigger(clip.id(), QStringLiteral("sig"), QStringLiteral(";sig"), true, false,
                             false);
    EXPECT_TRUE(store->pasteTriggerClip(QStringLiteral(";SIG"), 5));
    EXPECT_EQ(keys.sent().first(), QStringLiteral("backspace 5"));
    EXPECT_EQ(writtenTexts().first(), QStringLiteral("expanded"));
}
