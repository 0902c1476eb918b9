#include "tests/fakes/FakeSystemClipboard.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"

#include <gtest/gtest.h>

// The fake behaves like the real general pasteboard in what callers rely on.

TEST(FakePasteboard, DeferredReadWaitsForTheContent)
{
    FakePasteboard pasteboard;
    pasteboard.setReadsDeferred(true);
    const qint64 count = pasteboard.simulateCopyText(QStringLiteral("hello"));
    EXPECT_FALSE(pasteboard.isContentReady());
    EXPECT_TRUE(pasteboard.types().isEmpty());

    QObject context;
    std::optional<PasteboardSnapshot> received;
    pasteboard.readContents(&context, [&](const PasteboardSnapshot& s) { received = s; });
    waitFor([] { return false; }, 30);
    EXPECT_FALSE(received.has_value());
    pasteboard.finishReading();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->changeCount, count);
    EXPECT_EQ(received->content.string(PasteboardTypeIds::String), QStringLiteral("hello"));
    EXPECT_FALSE(received->ownContent);
}

TEST(FakePasteboard, ConcealedCopyArrivesAsMarkersUnlessAskedFor)
{
    FakePasteboard pasteboard;
    PasteboardContent secret;
    secret.setString(PasteboardTypeIds::String, QStringLiteral("hunter2"));
    secret.setData(PasteboardTypeIds::Concealed, {});
    pasteboard.simulateCopy(secret);
    PasteboardSnapshot snapshot = pasteboard.currentSnapshot();
    EXPECT_TRUE(snapshot.concealed);
    EXPECT_TRUE(snapshot.concealedDataWithheld);
    EXPECT_EQ(snapshot.content.types(), QStringList{PasteboardTypeIds::Concealed});

    pasteboard.setConcealedDataFetched(true);
    pasteboard.simulateCopy(secret);
    snapshot = pasteboard.currentSnapshot();
    EXPECT_FALSE(snapshot.concealedDataWithheld);
    EXPECT_EQ(snapshot.content, secret);
}

TEST(FakePasteboard, FetchHandlersSeeFetchTimeoutAndReplacement)
{
    FakePasteboard pasteboard;
    QObject context;
    PasteboardContent content;
    content.setString(PasteboardTypeIds::String, QStringLiteral("paste me"));

    std::optional<bool> fetched;
    const qint64 count = pasteboard.writeContent(content);
    pasteboard.notifyWhenFetched(count, 5000, &context, [&](bool f) { fetched = f; });
    pasteboard.simulateFetch();
    EXPECT_EQ(fetched, true);

    fetched.reset();
    const qint64 second = pasteboard.writeContent(content);
    pasteboard.notifyWhenFetched(second, 20, &context, [&](bool f) { fetched = f; });
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_EQ(fetched, false);

    fetched.reset();
    const qint64 third = pasteboard.writeContent(content);
    pasteboard.notifyWhenFetched(third, 5000, &context, [&](bool f) { fetched = f; });
    pasteboard.simulateCopyText(QStringLiteral("someone else"));
    EXPECT_EQ(fetched, false);
    EXPECT_EQ(pasteboard.writes().size(), 3);
}
