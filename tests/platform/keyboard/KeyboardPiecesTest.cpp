#include "platform/keyboard/ApplicationChords.h"
#include "platform/keyboard/SyntheticKeyJournal.h"

#include <gtest/gtest.h>

TEST(SyntheticKeyJournal, ClaimsOurEventsInOrderAndNothingElse)
{
    using Origin = SyntheticKeyJournal::Origin;
    SyntheticKeyJournal journal;
    journal.recordSent(37, true);
    journal.recordSent(55, true);
    journal.recordSent(55, false);
    journal.recordSent(37, false);
    EXPECT_EQ(journal.sentCount(), 4u);

    EXPECT_EQ(journal.claim(37, true), Origin::Ours);
    EXPECT_EQ(journal.claim(38, true), Origin::Typed); // the user's own key in between
    EXPECT_EQ(journal.claim(55, true), Origin::Ours);
    EXPECT_EQ(journal.claim(55, true), Origin::Typed); // claimed once only
    EXPECT_EQ(journal.pendingCount(), 2);
    // A later event of ours passes over one the server dropped.
    EXPECT_EQ(journal.claim(37, false), Origin::Ours);
    EXPECT_EQ(journal.pendingCount(), 0);
    EXPECT_EQ(journal.claim(55, false), Origin::Typed);
}

// Keys of the user's that were held back and are typed again are typing;
// once the monitor has handed on the last of them, whoever waits hears so.
TEST(SyntheticKeyJournal, TellsWhenTheRetypedKeysHaveBeenSeen)
{
    using Origin = SyntheticKeyJournal::Origin;
    SyntheticKeyJournal journal;
    int seen = 0;
    journal.setRetypedKeysSeenHandler([&] { ++seen; });
    journal.recordSent(38, true, Origin::Retyped);
    journal.recordSent(38, false, Origin::Retyped);
    journal.recordSent(22, true);
    journal.recordSent(56, true, Origin::Retyped);
    EXPECT_TRUE(journal.hasPendingRetypedKeys());

    EXPECT_EQ(journal.claim(38, true), Origin::Retyped);
    journal.claimedEventHandedOn();
    EXPECT_EQ(seen, 0); // more are on their way
    // The release was dropped by the server; the press after it passes it.
    EXPECT_EQ(journal.claim(22, true), Origin::Ours);
    journal.claimedEventHandedOn();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(journal.claim(56, true), Origin::Retyped);
    journal.claimedEventHandedOn();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(journal.hasPendingRetypedKeys());
    // Told once.
    journal.claimedEventHandedOn();
    EXPECT_EQ(seen, 1);
}

TEST(SyntheticKeyJournal, StaysBounded)
{
    SyntheticKeyJournal journal;
    for (int i = 0; i < 5000; ++i)
        journal.recordSent(22, i % 2 == 0);
    EXPECT_LE(journal.pendingCount(), 1024);
    EXPECT_EQ(journal.sentCount(), 5000u);
}

TEST(ApplicationChords, TerminalsByWindowClass)
{
    struct Case {
        const char* instance;
        const char* className;
        bool terminal;
    };
    const Case cases[] = {
        {"gnome-terminal-server", "Gnome-terminal", true},
        {"konsole", "konsole", true},
        {"xfce4-terminal", "Xfce4-terminal", true},
        {"Alacritty", "Alacritty", true},
        {"kitty", "kitty", true},
        {"gedit", "Gedit", false},
        {"navigator", "firefox-esr", false},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usesTerminalChords(c.instance, c.className), c.terminal) << c.instance;
}

TEST(ApplicationChords, ClipboardKeysByWindowClass)
{
    struct Case {
        const char* instance;
        const char* className;
        ClipboardKeys keys;
    };
    const Case cases[] = {
        {"xterm", "XTerm", ClipboardKeys::XTerm},
        {"xterm", "UXTerm", ClipboardKeys::XTerm},
        {"urxvt", "URxvt", ClipboardKeys::ControlAlt},
        {"rxvt-unicode", "URxvt", ClipboardKeys::ControlAlt},
        {"urxvtc", "URxvt", ClipboardKeys::ControlAlt},
        {"lxterminal", "Lxterminal", ClipboardKeys::ControlShift},
        {"gedit", "Gedit", ClipboardKeys::Control},
        {"", "", ClipboardKeys::Control},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipboardKeysOf(c.instance, c.className), c.keys) << c.instance;
}
