// The primary selection lent the clipboard's content for a paste into a
// program that pastes the primary selection (xterm), under the private X
// server, with xclip as the programs that select and paste: the paste finds
// the clip there, and the selection gets back what the user had selected.

#include "ClipboardTestSupport.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/x11/XcbConnection.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Ids = ClipboardTypeIds;

ClipboardContent textContent(const QByteArray& text)
{
    ClipboardContent content;
    content.setData(Ids::String, text);
    return content;
}

// What a middle-click paste gets now; empty when nobody owns the selection.
QByteArray primaryText()
{
    const ReadBack read = xclipRead("UTF8_STRING", QStringLiteral("primary"));
    return read.ok ? read.data : QByteArray();
}

// Leaves the primary selection without owner, as after a start.
void emptyPrimarySelection()
{
    XcbConnection x;
    const xcb_atom_t primary = x.atom("PRIMARY");
    xcb_set_selection_owner(x.get(), XCB_WINDOW_NONE, primary, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

class PrimarySelectionLoan : public ::testing::Test {
protected:
    X11Clipboard systemClipboard;
    QObject context;

    // Writes the clip; `fetched` is told whether a program fetched it.
    qint64 writeClip(const QByteArray& text, std::optional<bool>* fetched)
    {
        const qint64 count = systemClipboard.writeContent(textContent(text));
        systemClipboard.notifyWhenFetched(count, 5000, &context,
                                          [fetched](bool done) { *fetched = done; });
        return count;
    }
};

} // namespace

// The user's selection is there again once the paste has fetched the clip,
// and the fetch from the primary selection counts as the paste's fetch.
TEST_F(PrimarySelectionLoan, ThePasteFindsTheClipAndTheUsersSelectionComesBack)
{
    OwnerProcess user =
        startXclip("UTF8_STRING", "the user's selection", QStringLiteral("primary"));
    ASSERT_EQ(primaryText(), QByteArray("the user's selection"));
    std::optional<bool> fetched;
    writeClip("lent clip", &fetched);
    ASSERT_TRUE(systemClipboard.lendToPrimarySelection(5000));
    EXPECT_EQ(primaryText(), QByteArray("lent clip"));
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_TRUE(*fetched);
    EXPECT_TRUE(waitFor([] { return primaryText() == "the user's selection"; }));
    // The clipboard keeps the clip.
    EXPECT_EQ(xclipRead("UTF8_STRING").data, QByteArray("lent clip"));
}

// With nothing selected before, nothing is selected after.
TEST_F(PrimarySelectionLoan, WithNothingSelectedBeforeTheSelectionIsLeftEmpty)
{
    emptyPrimarySelection();
    ASSERT_TRUE(primaryText().isEmpty());
    std::optional<bool> fetched;
    writeClip("lent clip", &fetched);
    ASSERT_TRUE(systemClipboard.lendToPrimarySelection(5000));
    EXPECT_EQ(primaryText(), QByteArray("lent clip"));
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_TRUE(waitFor([] { return primaryText().isEmpty(); }));
}

// A paste that fetches from the clipboard (xterm with selectToClipboard on)
// ends the loan too; so does the time running out with no fetch at all.
TEST_F(PrimarySelectionLoan, AFetchFromTheClipboardOrTheTimeEndsTheLoan)
{
    OwnerProcess user = startXclip("UTF8_STRING", "selected", QStringLiteral("primary"));
    std::optional<bool> fetched;
    writeClip("by the clipboard", &fetched);
    ASSERT_TRUE(systemClipboard.lendToPrimarySelection(60000));
    EXPECT_EQ(xclipRead("UTF8_STRING").data, QByteArray("by the clipboard"));
    EXPECT_TRUE(waitFor([] { return primaryText() == "selected"; }));

    writeClip("fetched by nobody", &fetched);
    ASSERT_TRUE(systemClipboard.lendToPrimarySelection(400));
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(waitFor([] { return primaryText() == "selected"; }));
}

// What the user selects while a clip is lent stays selected.
TEST_F(PrimarySelectionLoan, ASelectionMadeDuringTheLoanIsLeftAlone)
{
    OwnerProcess before = startXclip("UTF8_STRING", "before", QStringLiteral("primary"));
    std::optional<bool> fetched;
    writeClip("lent clip", &fetched);
    ASSERT_TRUE(systemClipboard.lendToPrimarySelection(500));
    OwnerProcess during = startXclip("UTF8_STRING", "during", QStringLiteral("primary"));
    ASSERT_EQ(primaryText(), QByteArray("during"));
    waitFor([] { return false; }, 900);
    EXPECT_EQ(primaryText(), QByteArray("during"));
}

// Only a clip this process put on the clipboard is lent.
TEST_F(PrimarySelectionLoan, AnotherProgramsCopyIsNotLent)
{
    OwnerProcess user = startXclip("UTF8_STRING", "selected", QStringLiteral("primary"));
    OwnerProcess copier = startXclip("UTF8_STRING", "copied elsewhere");
    ASSERT_TRUE(waitForContent(systemClipboard, [](const ClipboardSnapshot& snapshot) {
        return snapshot.content.data(Ids::String) == QByteArray("copied elsewhere");
    }));
    EXPECT_FALSE(systemClipboard.lendToPrimarySelection(5000));
    EXPECT_EQ(primaryText(), QByteArray("selected"));
}
