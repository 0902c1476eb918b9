/*
 * Runs the clipboard engine's paste, copy, transform and write calls and checks what reaches the
 * system clipboard, the sent keys, the history and the statistics. A paste goes in stages: the
 * clip is written at once, the paste key follows on a later turn of the event loop, and the
 * earlier system clip is written back after the target has fetched the pasted one or a time limit
 * has run out. Many tests therefore count writes: one means the pasted clip is still out, two that
 * the restore has happened. waitFor is used for what must occur, spin for what must not.
 */
#include "tests/clipboard/engine/EngineTestFixture.h"

#include "Tools.h"
#include "clipboard/engine/ClipPaster.h"
#include "clipboard/transforms/ClipboardTransforms.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/rtf/Rtf.h"

#include <QFile>

#include <functional>

class Paste : public EngineTestFixture {
protected:
    void SetUp() override
    {
        EngineTestFixture::SetUp();
        // The tests start with a single History clip, "system clip", so a count of 1 later means
        // that nothing was captured and 2 that one write or copy was.
        startWithSystemClip();
    }
};

TEST_F(Paste, ClipIsWrittenWholePastedAndTheSystemClipComesBackOnceFetched)
{
    ClipDictionary clip = textClip(QStringLiteral("pasted"));
    clip.insert(ClipboardType::HTML, "<b>pasted</b>");
    QStringList order;
    // Each key is noted with the number of writes made by then. "paste 1" thus proves that the key
    // went out after the clip was written and before the system clip was restored.
    keys.setObserver([&](const QString& key) {
        order << key + QLatin1Char(' ') + QString::number(systemClipboard.writes().size());
    });
    clipboard->pasteClip(clip, ClipKind::Text);
    // Written at once; the key on a later turn, after the sound.
    ASSERT_EQ(systemClipboard.writes().size(), 1);
    EXPECT_EQ(systemClipboard.writes().first().content.types(),
              (QStringList{ClipboardType::String, ClipboardType::HTML}));
    EXPECT_TRUE(keys.sent().isEmpty());
    EXPECT_EQ(environment.sounds, QStringList{QStringLiteral("Morse")});
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    EXPECT_EQ(order, QStringList{QStringLiteral("paste 1")});

    // Not back before the target fetched it (and not before half a second).
    spin(700);
    // The 700 ms just spent are longer than the half-second minimum, so at this point only the
    // missing fetch can be holding the restore back.
    EXPECT_EQ(systemClipboard.writes().size(), 1);
    systemClipboard.simulateFetch();
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }));
    EXPECT_EQ(writtenTexts().last(), QStringLiteral("system clip"));
    // Leaves time for a capture to show up; checking the count straight after the restore could
    // pass too early.
    spin(250);
    // Neither write became a clip.
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);
    // The restore is a write but not a paste, so the count stays at 1, and the 6 characters are
    // those of "pasted", with the HTML form adding none.
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 1);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastedCharsCount), 6);
}

TEST_F(Paste, RestoreWaitsAtLeastHalfASecondAfterAQuickFetch)
{
    clipboard->pasteClip(textClip(QStringLiteral("quick")), ClipKind::Text);
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    systemClipboard.simulateFetch();
    // The fetch came right after the key, yet 300 ms later the restore must still be pending. The
    // minimum protects targets that read the clipboard more than once.
    spin(300);
    EXPECT_EQ(systemClipboard.writes().size(), 1);
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 1000));
}

TEST_F(Paste, NothingFetchesItTheRestoreStillComes)
{
    clipboard->pasteClip(textClip(QStringLiteral("ignored")), ClipKind::Text);
    // No fetch is simulated here, so the time limit alone has to release the restore.
    ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 4000));
    EXPECT_EQ(writtenTexts().last(), QStringLiteral("system clip"));
}

// A program known to have the keyboard may ask late (its keys held by a
// screen reader that starts, or answered for one by one on a busy machine):
// the restore, and the keys typed after the paste (after a trigger's clip,
// the end key it held back), wait for it well past the usual couple of
// seconds. Typed sooner, the keys would land before the clip.
TEST_F(Paste, WhatFollowsAPasteWaitsForAKnownTargetThatAsksLate)
{
    systemClipboard.setPasteTargetKnown(true);
    const struct {
        const char* name;
        // Starts one kind of paste and hands typeKeys to the engine as the work that must follow
        // it, so the loops below can see when that work is let through.
        std::function<void(std::function<void()> typeKeys)> paste;
    } cases[] = {
        {"a clip",
         [&](std::function<void()> typeKeys) {
             clipboard->pasteClip(textClip(QStringLiteral("asked for late")), ClipKind::Text);
             // A failed ASSERT only leaves this lambda, not the test, which is why the loops check
             // HasFatalFailure after each call.
             ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }));
             clipboard->afterPaste(std::move(typeKeys));
         }},
        {"a trigger",
         [&](std::function<void()> typeKeys) {
             clipboard->pasteTrigger(textClip(QStringLiteral("asked for late")), ClipKind::Text, 2,
                                     false, true);
             // Unlike the clip case, the end key is handed over without first waiting for the
             // paste key, so the engine must hold it through the sending as well as the fetch.
             clipboard->typeEndKeyAfterTriggerExpansion(std::move(typeKeys));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes and keys are counted afresh for each case. That works only because the round
        // before waited for its restore; a late one would be counted here.
        systemClipboard.clearWrites();
        keys.clear();
        bool typed = false;
        c.paste([&] { typed = true; });
        ASSERT_FALSE(HasFatalFailure());
        // Goes 1.5 s beyond the normal limit without a fetch. Nothing typed and still one write
        // show that a known target extends the wait for both.
        spin(ClipPaster::kFetchTimeoutMs + 1500);
        EXPECT_FALSE(typed);
        EXPECT_EQ(systemClipboard.writes().size(), 1);
        // The late fetch must release both the held keys and the restore, each within two seconds.
        systemClipboard.simulateFetch();
        EXPECT_TRUE(waitFor([&] { return typed; }, 2000));
        ASSERT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 2000));
        EXPECT_EQ(writtenTexts().last(), QStringLiteral("system clip"));
    }
    // With no program known to have the keyboard the paste may have gone
    // nowhere: neither the keys nor the clip wait long for it.
    systemClipboard.setPasteTargetKnown(false);
    // The same two pastes, but simulateFetch is not called in this loop, so whatever happens is
    // released by the time limit alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        systemClipboard.clearWrites();
        keys.clear();
        bool typed = false;
        c.paste([&] { typed = true; });
        ASSERT_FALSE(HasFatalFailure());
        // This is the same span after which the known target above still had nothing typed, so the
        // two loops together show that the difference comes from the target being known.
        EXPECT_TRUE(waitFor([&] { return typed; }, ClipPaster::kFetchTimeoutMs + 1500));
        EXPECT_TRUE(waitFor([&] { return systemClipboard.writes().size() == 2; }, 1500));
    }
}

// A later paste or a copy while the restore waits for a slow target is
// never replaced by that restore (the copy last: it becomes the system clip).
TEST_F(Paste, WhatComesWhileTheRestoreWaitsForASlowTargetStays)
{
    systemClipboard.setPasteTargetKnown(true);
    const struct {
        const char* name;
        std::function<void()> comes;
        // All the engine's writes in one round, in order. A simulated copy is not among them, so
        // the copy case expects "slow" alone, with no restore after it.
        QStringList written;
    } cases[] = {
        {"a later paste",
         [&] {
             clipboard->pasteClip(textClip(QStringLiteral("later")), ClipKind::Text);
             // The later paste is fetched so that its own restore can run within the round.
             // "system clip" must come once, after "later": the first paste's restore gives way,
             // and the second brings back the original clip rather than "slow".
             systemClipboard.simulateFetch();
         },
         {QStringLiteral("slow"), QStringLiteral("later"), QStringLiteral("system clip")}},
        {"a copy",
         [&] { systemClipboard.simulateCopyText(QStringLiteral("the user's new copy")); },
         {QStringLiteral("slow")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        systemClipboard.clearWrites();
        clipboard->pasteClip(textClip(QStringLiteral("slow")), ClipKind::Text);
        // Long enough for an ordinary paste to have given up waiting, so the new paste or copy
        // arrives while the restore is held only for the known target.
        spin(2500);
        c.comes();
        // Outlasts the half-second minimum, so a restore that wrongly survived would show up in
        // the list.
        spin(1200);
        EXPECT_EQ(writtenTexts(), c.written);
    }
}

TEST_F(Paste, ACopyMadeBeforeTheRestoreStays)
{
    clipboard->pasteClip(textClip(QStringLiteral("pasted")), ClipKind::Text);
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    // The copy lands between the paste key and the fetch. From then on the clipboard holds the
    // user's content, and writing the old clip back would destroy it.
    systemClipboard.simulateCopyText(QStringLiteral("the user's new copy"));
    systemClipboard.simulateFetch();
    // The fetch has happened and 900 ms exceed the minimum, so both conditions for a restore are
    // met and only the new copy can have stopped it.
    spin(900);
    EXPECT_EQ(systemClipboard.writes().size(), 1);
    EXPECT_EQ(textsOf(QStringLiteral("History")).first(), QStringLiteral("the user's new copy"));
}

TEST_F(Paste, PlainTextModePastesTheCharactersOfRichText)
{
    settings->setBool(DefaultsKey::PastePlainText, true);
    ClipDictionary rich;
    // The clip has no plain string, so the text must be worked out from the RTF. The space after
    // \b only ends the control word, while the one before "text" is content, which gives "bold
    // text".
    rich.insert(ClipboardType::RTF, "{\\rtf1\\ansi {\\b bold} text}");
    clipboard->pasteClip(rich, ClipKind::Text);
    ASSERT_EQ(systemClipboard.writes().size(), 1);
    EXPECT_EQ(systemClipboard.writes().first().content.types(), QStringList{ClipboardType::String});
    EXPECT_EQ(writtenTexts().first(), QStringLiteral("bold text"));

    // An image is always pasted whole.
    ClipDictionary image;
    image.insert(ClipboardType::PNG, "png");
    image.insert(ClipboardType::String, "caption");
    clipboard->pasteClip(image, ClipKind::Image);
    // Plain text mode is still on, yet both the PNG and the caption are written, because the
    // clip's kind is Image.
    EXPECT_EQ(systemClipboard.writes().last().content.size(), 2);

    // No text: nothing at all.
    systemClipboard.clearWrites();
    ClipDictionary picture;
    picture.insert(ClipboardType::PNG, "png");
    // Passed as Text but holding only a PNG, this clip has no characters to paste, so neither a
    // write nor a key may follow.
    clipboard->pasteClip(picture, ClipKind::Text);
    // Lets the two earlier paste keys go out but stays well below the half second after which
    // their restores could write and spoil the empty check.
    spin(50);
    EXPECT_TRUE(systemClipboard.writes().isEmpty());
    // The two keys belong to the rich text and the image; the picture added none.
    EXPECT_EQ(keys.sent().size(), 2);
}

TEST_F(Paste, GatesStopEveryPasteEntryPoint)
{
    const auto pastes = std::vector<std::function<void()>>{
        [&] { clipboard->pasteClip(textClip(QStringLiteral("a")), ClipKind::Text); },
        [&] {
            // Pasting from the queue needs something in it, so the clip is queued first; otherwise
            // an empty queue could explain why nothing was pasted. The multiple paste below is
            // filled for the same reason.
            clipboard->queuePaste(textClip(QStringLiteral("a")), ClipKind::Text);
            clipboard->pasteQueuedClip();
        },
        [&] { clipboard->pasteClipFromMenu(textClip(QStringLiteral("a")), ClipKind::Text); },
        [&] { clipboard->pasteText(QStringLiteral("a")); },
        [&] { clipboard->pastePlainText(QStringLiteral("a")); },
        [&] { clipboard->pasteEmoji(QStringLiteral("a")); },
        [&] { clipboard->toggleClipboard(); },
        [&] {
            clipboard->setMultiplePasteQueue({textClip(QStringLiteral("a"))});
            clipboard->pasteMultiple();
        },
        [&] {
            clipboard->pasteTrigger(textClip(QStringLiteral("a")), ClipKind::Text, 3, false, false);
        },
    };
    for (bool excluded : {true, false}) {
        environment.excluded = excluded;
        // One gate is closed at a time: first an excluded application with trust granted, then an
        // allowed one without trust. Either must be enough to stop a paste.
        environment.trusted = excluded;
        for (std::size_t i = 0; i < pastes.size(); ++i) {
            pastes[i]();
            // Keys are sent on a later turn, so without running the event loop the check for sent
            // keys would pass even if one were on its way.
            spin(30);
            EXPECT_TRUE(systemClipboard.writes().isEmpty())
                << "paste " << i << " excluded " << excluded;
            EXPECT_TRUE(keys.sent().isEmpty()) << "paste " << i << " excluded " << excluded;
        }
    }
}

TEST_F(Paste, OwnWriteRuleFollowsMoveLastPastedToZero)
{
    settings->setBool(DefaultsKey::MoveLastPastedToZero, true);
    clipboard->pasteClip(textClip(QStringLiteral("again")), ClipKind::Text);
    // With the setting on, the engine's own write is captured like a copy, so the pasted text
    // becomes the newest clip.
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 2; }));
    EXPECT_EQ(textsOf(QStringLiteral("History")).first(), QStringLiteral("again"));

    settings->setBool(DefaultsKey::MoveLastPastedToZero, false);
    clipboard->pastePlainText(QStringLiteral("not again"));
    clipboard->toggleClipboard();
    // Both pastes were made with the setting off; the wait gives either write its chance to be
    // captured, and the count must stay at 2.
    spin(250);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 2);
}

TEST_F(Paste, PasteTextIsAlsoCapturedAsAClip)
{
    clipboard->pasteText(QStringLiteral("translated"));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 2; }));
    EXPECT_EQ(textsOf(QStringLiteral("History")).first(), QStringLiteral("translated"));
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
}

TEST_F(Paste, TransformResultBecomesAClipButTheCleanedTextDoesNot)
{
    // A transform leaves the count: its result becomes the newest clip.
    clipboard->transforms().uppercaseText(QStringLiteral("straße"));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 2; }));
    // The capital of ß is the two letters SS, so six characters become seven; a letter-by-letter
    // mapping would not give this result.
    EXPECT_EQ(textsOf(QStringLiteral("History")).first(), QStringLiteral("STRASSE"));

    // Clean and unwrap adopts it: the text is on the clipboard, no clip.
    clipboard->transforms().cleanAndUnwrapText(QStringLiteral("foo\nbar"));
    // Read without waiting, so the cleaned text has to be written before the call returns. The
    // line break between the words turns into one space.
    EXPECT_EQ(writtenTexts().last(), QStringLiteral("foo bar"));
    spin(300);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 2);
    // One sound for each transform, but no keys: a transform changes the clipboard and leaves
    // pasting to the user.
    EXPECT_EQ(environment.sounds, (QStringList{QStringLiteral("Morse"), QStringLiteral("Morse")}));
    EXPECT_TRUE(keys.sent().isEmpty());
}

TEST_F(Paste, MenuPasteWaitsForTheMenuAndGivesUpWhenTheClipboardMoved)
{
    clipboard->pasteClipFromMenu(textClip(QStringLiteral("from menu")), ClipKind::Text);
    // A quarter of a second on, the key must still be held back, since it would otherwise go to
    // the menu instead of the application behind it.
    spin(250);
    EXPECT_TRUE(keys.sent().isEmpty());
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }, 1000));

    clipboard->pasteClipFromMenu(textClip(QStringLiteral("too late")), ClipKind::Text);
    // The copy replaces the clip during that delay. Sending the key anyway would paste "copied
    // meanwhile", so the paste is dropped and the key count stays at 1.
    systemClipboard.simulateCopyText(QStringLiteral("copied meanwhile"));
    spin(600);
    EXPECT_EQ(keys.sent().size(), 1);
}

TEST_F(Paste, ToggleClipBoardPastesTheNewestClipAsPlainText)
{
    clipboard->toggleClipboard();
    ASSERT_EQ(systemClipboard.writes().size(), 1);
    EXPECT_EQ(writtenTexts().first(), QStringLiteral("system clip"));
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
}

TEST_F(Paste, EmojiIsPastedOrOnlyPutOnTheClipboard)
{
    EXPECT_EQ(clipboard->pasteEmoji(QString::fromUtf8("\xF0\x9F\x99\x82")),
              Clipboard::EmojiPaste::LeftAsClip);
    // With immediate pasting not switched on, the emoji is captured as a clip, and neither a key
    // nor a statistic records a paste.
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 2; }));
    spin(100);
    EXPECT_TRUE(keys.sent().isEmpty());
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 0);
    EXPECT_EQ(settings->integerForKey(StatsKey::EmojisPastedCount), 0);

    settings->setBool(DefaultsKey::EmojiClipImmediately, true);
    EXPECT_EQ(clipboard->pasteEmoji(QString::fromUtf8("\xF0\x9F\x98\x80")),
              Clipboard::EmojiPaste::Pasted);
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    EXPECT_EQ(settings->integerForKey(StatsKey::EmojisPastedCount), 1);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 1);
    // The emoji takes two UTF-16 units in a QString but counts as one pasted character.
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastedCharsCount), 1);
    spin(200);
    // Still 2: an emoji that is pasted directly does not also become a clip.
    EXPECT_EQ(clipCount(QStringLiteral("History")), 2);

    // An excluded application in front: nothing happens, and the caller is
    // told so.
    environment.excluded = true;
    EXPECT_EQ(clipboard->pasteEmoji(QString::fromUtf8("\xF0\x9F\x98\x81")),
              Clipboard::EmojiPaste::Nothing);
}

TEST_F(Paste, PasteHotKeyStepsAsideForTheSyntheticKey)
{
    settings->setBool(DefaultsKey::ShowCMDVVMenu, true);
    // Registered with an empty action, so the press further down can tell whether the engine put
    // back the shell's action or this one.
    ASSERT_EQ(hotKeys.registerHotKey(HotKeyID::TessarinePasteHotKey,
                                     *KeyCombo::make(9, CarbonCommandKey), [] {}),
              HotKeyCenter::Result::Registered);
    hotKeys.clearLog();
    // Starts as true so that the check fails if the observer never runs.
    bool registeredWhileSending = true;
    keys.setObserver([&](const QString&) {
        registeredWhileSending = hotKeys.isRegistered(HotKeyID::TessarinePasteHotKey);
    });
    clipboard->pasteClip(textClip(QStringLiteral("x")), ClipKind::Text);
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 1; }));
    EXPECT_FALSE(registeredWhileSending);
    spin(300);
    // The hot key stays away for a while after the key was sent, not just during the call, and
    // returns only later.
    EXPECT_FALSE(hotKeys.isRegistered(HotKeyID::TessarinePasteHotKey));
    ASSERT_TRUE(
        waitFor([&] { return hotKeys.isRegistered(HotKeyID::TessarinePasteHotKey); }, 1000));
    // The hot key came back with the shell's action.
    hotKeys.press(QString(HotKeyID::TessarinePasteHotKey));
    EXPECT_EQ(shell.calls.last(), QStringLiteral("paste hot key"));

    // With the setting off, no hot key is touched.
    settings->setBool(DefaultsKey::ShowCMDVVMenu, false);
    hotKeys.clearLog();
    clipboard->sendPasteKeystroke();
    ASSERT_TRUE(waitFor([&] { return keys.sent().size() == 2; }));
    spin(600);
    EXPECT_TRUE(hotKeys.log().isEmpty());
}

TEST_F(Paste, CopyKeystrokeStepsTheCopyHotKeyAside)
{
    settings->setBool(DefaultsKey::ShowCMDCCMenu, true);
    hotKeys.registerHotKey(HotKeyID::CopyHOTKEY, *KeyCombo::make(8, CarbonCommandKey), [] {});
    // Drops the registration above from the log, so that it holds just the one unregister and
    // register made around the copy key.
    hotKeys.clearLog();
    clipboard->sendCopyKeystroke();
    EXPECT_TRUE(keys.sent().isEmpty());
    ASSERT_TRUE(waitFor([&] { return keys.sent() == QStringList{QStringLiteral("copy")}; }));
    ASSERT_TRUE(waitFor([&] { return hotKeys.isRegistered(HotKeyID::CopyHOTKEY); }, 1000));
    EXPECT_EQ(hotKeys.log(), (QStringList{QStringLiteral("unregister CopyHOTKEY"),
                                          QStringLiteral("register CopyHOTKEY")}));
    // A copy key is not a paste and leaves the statistics alone.
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipPastesCount), 0);
}

TEST_F(Paste, WritesThatBecomeClipsAndWritesThatDoNot)
{
    clipboard->writeClipData(textClip(QStringLiteral("stored by the caller")));
    spin(200);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);

    clipboard->copyText(QStringLiteral("note"));
    ASSERT_TRUE(waitFor([&] { return textsOf(QStringLiteral("History")).first() == "note"; }));

    // A shared file's link: its caller stores the clip itself.
    clipboard->copyURL(QUrl(QStringLiteral("https://example.org/a b")));
    // The address is written in encoded form, with the space as %20, so that it stays one unbroken
    // link when pasted as text.
    EXPECT_EQ(writtenTexts().last(), QStringLiteral("https://example.org/a%20b"));
    spin(200);
    EXPECT_EQ(textsOf(QStringLiteral("History")).first(), QStringLiteral("note"));
    // "system clip" and "note"; the link was not captured.
    EXPECT_EQ(clipCount(QStringLiteral("History")), 2);

    clipboard->copyTextAfterDelay(QStringLiteral("later"));
    spin(150);
    // 150 ms after the call the text must not have arrived yet; the wait below then sees it
    // captured like any other copied text.
    EXPECT_NE(textsOf(QStringLiteral("History")).first(), QStringLiteral("later"));
    ASSERT_TRUE(waitFor([&] { return textsOf(QStringLiteral("History")).first() == "later"; }));
    EXPECT_TRUE(keys.sent().isEmpty());
}

TEST_F(Paste, StartUpPutsTheNewestClipBackWithoutCapturingIt)
{
    clipboard->setClipboardToSystemClip(true);
    // The write is there as soon as the call returns, and the count below shows that putting the
    // clip back does not add it to History a second time.
    EXPECT_EQ(writtenTexts(), QStringList{QStringLiteral("system clip")});
    spin(200);
    EXPECT_EQ(clipCount(QStringLiteral("History")), 1);
}

TEST_F(Paste, OpenInTextEditUsesAPrivateFileAndTheDefaultEditor)
{
    clipboard->openInTextEdit(QStringLiteral("edit me"));
    clipboard->openInTextEdit(QStringLiteral("and me"));
    ASSERT_EQ(environment.opened.size(), 2);
    // Each call needs a file of its own, or the second text would overwrite the first while it is
    // open in the editor.
    EXPECT_NE(environment.opened.at(0), environment.opened.at(1));
    QFile file(environment.opened.at(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "and me");
    EXPECT_TRUE(systemClipboard.writes().isEmpty());
}
