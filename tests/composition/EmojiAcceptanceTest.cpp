// The emoji picker in the running program: its hot key over a real GTK entry
// opens it with the focus in its search field, and again closes it.

#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include <gtest/gtest.h>

namespace {

class EmojiAcceptanceTest : public ProgramTest {};

} // namespace

TEST_F(EmojiAcceptanceTest, TheHotKeyTogglesThePickerWhichTakesTheTyping)
{
    // A user who recorded the emoji hot key on Super+Shift+E.
    writeSettings(withEmojiOnSuperShiftE(returningUser()));
    TessarineProcess app;
    launch(app);
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());

    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")});
    ASSERT_TRUE(waitFor(
        [&] {
            const uint active = activeWindow();
            return active != 0 && windowName(active) == QStringLiteral("Emoji");
        },
        15000))
        << "active: " << windowName(activeWindow()).toStdString();
    ASSERT_EQ(X11Probe::visibleWindowsOf(app.pid()).size(), 1);
    // What is typed goes to the picker's search field, not to the entry.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
             QStringLiteral("thumbs")});
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(entry.text().isEmpty()) << entry.text().toStdString();

    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")});
    EXPECT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 10000));
    EXPECT_TRUE(app.terminate());
}
