#include "Tools.h"
#include "platform/pasteboard/PasteboardTypeIds.h"
#include "platform/pasteboard/X11Pasteboard.h"

#include <gtest/gtest.h>

// Unit tests run without a display: the general pasteboard then holds only
// what this process writes, and nothing waits for an X server.
TEST(X11PasteboardWithoutDisplay, HoldsWhatIsWrittenAndNeverWaits)
{
    X11Pasteboard pasteboard;
    EXPECT_FALSE(pasteboard.isValid());
    QObject context;
    std::optional<PasteboardSnapshot> snapshot;
    pasteboard.readContents(&context, [&](const PasteboardSnapshot& s) { snapshot = s; });
    ASSERT_TRUE(waitFor([&] { return snapshot.has_value(); }, 2000));
    EXPECT_TRUE(snapshot->isEmpty());

    PasteboardContent content;
    content.setData(PasteboardTypeIds::String, "kept in memory");
    const qint64 count = pasteboard.writeContent(content);
    EXPECT_EQ(pasteboard.data(PasteboardTypeIds::String), QByteArray("kept in memory"));
    snapshot.reset();
    pasteboard.readContents(&context, [&](const PasteboardSnapshot& s) { snapshot = s; });
    ASSERT_TRUE(waitFor([&] { return snapshot.has_value(); }, 2000));
    EXPECT_EQ(snapshot->changeCount, count);
    EXPECT_EQ(snapshot->content, content);
}
