/*
 * Checks what is left on the X11 clipboard once the program that owned it has gone. Each test
 * notes the change count, starts an owner process, waits until X11Clipboard reports the new
 * content, and then stops the owner. The outcome is read through xclip as a separate client and,
 * in the parameterized test, through the X11Clipboard object too. Plain copies must survive, while
 * concealed, transient or deliberately cleared ones must leave nothing.
 */
#include "ClipboardTestSupport.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"

#include <gtest/gtest.h>

namespace {

using Ids = ClipboardTypeIds;

struct ExitCase {
    const char* name;
    QStringList ownerArguments;
    // True if the content must still be readable after the owner has stopped.
    bool kept;
};

class ContentAfterOwnerExit : public ::testing::TestWithParam<ExitCase> {};

} // namespace

TEST_P(ContentAfterOwnerExit, IsKeptUnlessClearedConcealedOrTransient)
{
    const ExitCase& exit = GetParam();
    X11Clipboard systemClipboard;
    const qint64 before = systemClipboard.changeCount();
    OwnerProcess owner = startTestOwner(exit.ownerArguments);
    // The count must rise before the owner is stopped, or the test could end it before its copy
    // was noticed.
    ASSERT_TRUE(waitForContent(systemClipboard,
                               [&](const ClipboardSnapshot& s) { return s.changeCount > before; }));
    const qint64 copied = systemClipboard.changeCount();
    if (exit.ownerArguments.contains(QStringLiteral("--clear-after-ms"))) {
        // The owner empties the clipboard itself before it goes.
        ASSERT_TRUE(waitFor(
            [&] {
                return owner.process()->readAllStandardOutput().contains("cleared") ||
                       systemClipboard.changeCount() > copied;
            },
            10000));
    }
    owner.stop();

    if (exit.kept) {
        // The content is still there, served by us, and nothing changed.
        ASSERT_TRUE(waitFor([] { return xclipRead("UTF8_STRING").ok; }, 10000));
        EXPECT_EQ(xclipRead("UTF8_STRING").data, QByteArray("survives"));
        EXPECT_EQ(xclipRead("text/html").data, QByteArray("<b>survives</b>"));
        // Taking over must not look like a new copy: if copied is 5, the count must still be 5,
        // whereas the other branch needs at least 6.
        EXPECT_EQ(systemClipboard.changeCount(), copied);
        EXPECT_EQ(systemClipboard.string(Ids::String), QStringLiteral("survives"));
    } else {
        ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
            return s.changeCount > copied && s.isEmpty();
        }));
        // The condition is never true, so this waits out the 100 ms and gives a late takeover time
        // to show before the checks.
        waitFor([] { return false; }, 100);
        EXPECT_FALSE(xclipRead("TARGETS").ok);
        EXPECT_TRUE(systemClipboard.currentSnapshot().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ContentAfterOwnerExit,
    ::testing::Values(
        ExitCase{"plain copy",
                 {"--text", "UTF8_STRING=survives", "--text", "text/html=<b>survives</b>"},
                 true},
        ExitCase{"concealed by hint",
                 {"--text", "UTF8_STRING=survives", "--text", "x-kde-passwordManagerHint=secret"},
                 false},
        ExitCase{"concealed by marker",
                 {"--text", "UTF8_STRING=survives", "--text", "org.nspasteboard.ConcealedType="},
                 false},
        ExitCase{"transient",
                 {"--text", "UTF8_STRING=survives", "--text", "org.nspasteboard.TransientType="},
                 false},
        ExitCase{"cleared on purpose first",
                 {"--text", "UTF8_STRING=survives", "--clear-after-ms", "300"},
                 false}),
    [](const ::testing::TestParamInfo<ExitCase>& info) {
        // GoogleTest allows no spaces in parameter names, so "plain copy" becomes "plain_copy".
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(ContentAfterXclipExit, XclipCopyIsKept)
{
    X11Clipboard systemClipboard;
    const qint64 before = systemClipboard.changeCount();
    OwnerProcess xclip = startXclip("UTF8_STRING", "copied and gone");
    // Waits for the string type as well as a higher count, so xclip is stopped only after its text
    // has arrived.
    ASSERT_TRUE(waitForContent(systemClipboard, [&](const ClipboardSnapshot& s) {
        return s.changeCount > before && s.content.hasType(Ids::String);
    }));
    xclip.stop();
    ASSERT_TRUE(waitFor([] { return xclipRead("UTF8_STRING").data == "copied and gone"; }, 10000));
}
