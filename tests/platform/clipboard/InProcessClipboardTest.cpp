/*
 * Exercises the clipboard that lives inside the process: lookup by name, writing, clearing and
 * reading back. The tests judge it by change counts compared with an earlier count, the types and
 * strings read back, the changed signal and the snapshot handed to a callback. The direct getters
 * are checked straight after a write, while readContents may deliver only after it has returned.
 */
#include "platform/clipboard/InProcessClipboard.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/NamedClipboards.h"

#include <gtest/gtest.h>

TEST(NamedClipboards, OneNameIsOneClipboard)
{
    NamedClipboards clipboards;
    SystemClipboard* first = clipboards.systemClipboard(QStringLiteral("Tessarine"));
    EXPECT_EQ(first, clipboards.systemClipboard(QStringLiteral("Tessarine")));
    EXPECT_NE(first, clipboards.systemClipboard(QStringLiteral("Other")));
    EXPECT_EQ(first->name(), QStringLiteral("Tessarine"));
}

TEST(InProcessClipboard, WritesAreReadableAtOnceAndCountChanges)
{
    InProcessClipboard systemClipboard(QStringLiteral("Tessarine"));
    int changed = 0;
    QObject::connect(&systemClipboard, &SystemClipboard::changed, [&] { ++changed; });
    // Later counts are compared with this one, so the test does not depend on where counting
    // starts.
    const qint64 start = systemClipboard.changeCount();

    ClipboardContent content;
    content.setData(ClipboardTypeIds::Png, "png bytes");
    content.setString(ClipboardTypeIds::String, QStringLiteral("text"));
    const qint64 written = systemClipboard.writeContent(content);
    EXPECT_EQ(written, start + 1);
    EXPECT_EQ(systemClipboard.changeCount(), written);
    EXPECT_TRUE(systemClipboard.isContentReady());
    EXPECT_EQ(systemClipboard.types(), content.types());
    EXPECT_EQ(systemClipboard.string(ClipboardTypeIds::String), QStringLiteral("text"));

    EXPECT_EQ(systemClipboard.clearContents(), written + 1);
    EXPECT_TRUE(systemClipboard.types().isEmpty());
    // One signal for the write and one for the clear: the two formats written together count as a
    // single change.
    EXPECT_EQ(changed, 2);
}

TEST(InProcessClipboard, ReadContentsIsNeverSynchronous)
{
    InProcessClipboard systemClipboard(QStringLiteral("p"));
    ClipboardContent content;
    content.setData(ClipboardTypeIds::Rtf, "{\\rtf1 x}");
    systemClipboard.writeContent(content);
    QObject context;
    std::optional<ClipboardSnapshot> received;
    systemClipboard.readContents(&context, [&](const ClipboardSnapshot& s) { received = s; });
    // Checked before anything waits, so a callback run inside readContents would fail here.
    EXPECT_FALSE(received.has_value());
    ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
    EXPECT_EQ(received->content, content);
    EXPECT_EQ(received->changeCount, systemClipboard.changeCount());
}
