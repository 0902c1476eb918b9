#include "platform/clipboard/InProcessClipboard.h"
#include "Tools.h"
#include "platform/clipboard/NamedClipboards.h"
#include "platform/clipboard/ClipboardTypeIds.h"

#include <gtest/gtest.h>

TEST(NamedPasteboards, OneNameIsOnePasteboard)
{
    NamedPasteboards pasteboards;
    Pasteboard* first = pasteboards.pasteboard(QStringLiteral("Tessarine"));
    EXPECT_EQ(first, pasteboards.pasteboard(QStringLiteral("Tessarine")));
    EXPECT_NE(first, pasteboards.pasteboard(QStringLiteral("Other")));
    EXPECT_EQ(first->name(), QStringLiteral("Tessarine"));
}

TEST(InProcessPasteboard, WritesAreReadableAtOnceAndCountChanges)
{
    InProcessPasteboard pasteboard(QStringLiteral("Tessarine"));
    int changed = 0;
    QObject::connect(&pasteboard, &Pasteboard::changed, [&] { ++changed; });
    const qint64 start = pasteboard.changeCount();

    PasteboardContent content;
    content.setData(PasteboardTypeIds::Png, "png bytes");
    content.setString(PasteboardTypeIds::String, QStringLiteral("text"));
    const qint64 written = pasteboard.writeContent(content);
    EXPECT_EQ(written, start + 1);
    EXPECT_EQ(pasteboard.changeCount(), written);
    EXPECT_TRUE(pasteboard.isContentReady());
    EXPECT_EQ(pasteboard.types(), content.types());
    EXPECT_EQ(pasteboard.string(PasteboardTypeIds::String), QStringLiteral("text"));

    EXPECT_EQ(pasteboard.clearContents(), written + 1);
    EXPECT_TRUE(pasteboard.types().isEmpty());
    EXPECT_EQ(changed, 2);
}

TEST(InProcessPasteboard, ReadContentsIsNeverSynchronous)
{
    InProcessPasteboard pasteboard(QStringLiteral("p"));
    PasteboardContent content;
    content.setData(PasteboardTypeIds::Rtf, "{\\rtf1 x}");
    pasteboard.writeContent(content);
    QObject context;
    std::optional<PasteboardSnapshot> received;
    pasteboard.readContents(&context, [&](const PasteboardSnapshot& s) { received = s; });
    EXPECT_FALSE(received.has_value());
    ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
    EXPECT_EQ(received->content, content);
    EXPECT_EQ(received->changeCount, pasteboard.changeCount());
}
