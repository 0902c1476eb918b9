// The pop-up clip-set menu on a real X server: it hears keys even when
// another program held the keyboard at the moment it opened.

#include "StoreTestFixture.h"
#include "Tools.h"
#include "menus/setpopup/ClipSetPopupMenu.h"
#include "platform/x11/XcbConnection.h"
#include "tests/fakes/FakeSystemClipboard.h"
#include "tests/platform/keyboard/KeyboardTestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ClipSetPopupMenuKeyboardTest : public StoreTestFixture {
protected:
    void SetUp() override
    {
        StoreTestFixture::SetUp();
        services = std::make_unique<ClipSetPopupMenuServices>(
            ClipSetPopupMenuServices{*settings, *store, desktopApps, systemClipboard});
        services->makeClipRow = [](const Clip& clip, int, int, QObject* parent) {
            return new QAction(clip.clipText, parent);
        };
        systemClipboard.simulateCopyText(QStringLiteral("selected"));
    }

    // Another program's grab of the whole keyboard.
    static bool grabKeyboard(const XcbConnection& other)
    {
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            other.get(),
            xcb_grab_keyboard(other.get(), 0, other.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return grabbed;
    }

    FakeSystemClipboard systemClipboard;
    std::unique_ptr<ClipSetPopupMenuServices> services;
};

} // namespace

TEST_F(ClipSetPopupMenuKeyboardTest, HearsKeysOnceAnotherProgramLetsGoOfTheKeyboard)
{
    // How long the other program holds on: shorter and longer than the
    // menu's first turns of the event loop.
    for (const int heldMs : {0, 300}) {
        XcbConnection other;
        ASSERT_TRUE(other.isValid());
        ASSERT_TRUE(grabKeyboard(other));
        ClipSetPopupMenu menu(*services);
        menu.menuType = true;
        int ended = 0;
        QObject::connect(&menu, &ClipSetPopupMenu::menuFinished, &menu, [&] { ++ended; });
        ASSERT_TRUE(menu.showWindow(QPoint(300, 200)));
        ASSERT_TRUE(waitFor([&] { return menu.isOpen(); }, 5000));
        waitFor([] { return false; }, heldMs);
        xcb_ungrab_keyboard(other.get(), XCB_CURRENT_TIME);
        other.flush();

        // The menu has the keyboard within a moment: nobody else can take it.
        EXPECT_TRUE(waitFor([&] { return !grabKeyboard(XcbConnection()); }, 3000))
            << "held " << heldMs << " ms";
        // Escape, typed with the pointer far from the menu, closes it.
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700"),
                     QStringLiteral("key"), QStringLiteral("Escape")}));
        EXPECT_TRUE(waitFor([&] { return ended == 1; }, 5000)) << "held " << heldMs << " ms";
        menu.dismissMenu();
    }
}
