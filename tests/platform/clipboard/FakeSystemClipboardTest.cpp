/*
 * Pins down how the fake clipboard behaves, so that tests built on it can rely on its timing. The
 * simulate functions play another program that copies or fetches, while writeContent() is the
 * application's own side. Handlers are watched through optionals, which keep "not called yet"
 * apart from any value delivered. Where an expectation follows a call with no wait between, the
 * handler has to run inside that call.
 */
#include "tests/fakes/FakeSystemClipboard.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"

#include <gtest/gtest.h>

// The fake behaves like the real general pasteboard in what callers rely on.

TEST(FakeSystemClipboard, DeferredReadWaitsForTheContent)
{
    FakeSystemClipboard systemClipboard;
    systemClipboard.setReadsDeferred(true);
    const qint64 count = systemClipboard.simulateCopyText(QStringLiteral("hello"));
    EXPECT_FALSE(systemClipboard.isContentReady());
    EXPECT_TRUE(systemClipboard.types().isEmpty());

    QObject context;
    std::optional<ClipboardSnapshot> received;
    systemClipboard.readContents(&context, [&](const ClipboardSnapshot& s) { received = s; });
    // Lets 30 ms go by to show that time alone doesn't complete a deferred read; only
    // finishReading() does below.
    waitFor([] { return false; }, 30);
    EXPECT_FALSE(received.has_value());
    systemClipboard.finishReading();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->changeCount, count);
    EXPECT_EQ(received->content.string(ClipboardTypeIds::String), QStringLiteral("hello"));
    EXPECT_FALSE(received->ownContent);
}

TEST(FakeSystemClipboard, ConcealedCopyArrivesAsMarkersUnlessAskedFor)
{
    FakeSystemClipboard systemClipboard;
    ClipboardContent secret;
    secret.setString(ClipboardTypeIds::String, QStringLiteral("hunter2"));
    // The marker carries no data; its presence as a type is what marks the copy.
    secret.setData(ClipboardTypeIds::Concealed, {});
    systemClipboard.simulateCopy(secret);
    ClipboardSnapshot snapshot = systemClipboard.currentSnapshot();
    EXPECT_TRUE(snapshot.concealed);
    EXPECT_TRUE(snapshot.concealedDataWithheld);
    EXPECT_EQ(snapshot.content.types(), QStringList{ClipboardTypeIds::Concealed});

    systemClipboard.setConcealedDataFetched(true);
    // Copied again so that the content arrives with the setting already on; this time text and
    // marker both come through.
    systemClipboard.simulateCopy(secret);
    snapshot = systemClipboard.currentSnapshot();
    EXPECT_FALSE(snapshot.concealedDataWithheld);
    EXPECT_EQ(snapshot.content, secret);
}

TEST(FakeSystemClipboard, FetchHandlersSeeFetchTimeoutAndReplacement)
{
    FakeSystemClipboard systemClipboard;
    QObject context;
    ClipboardContent content;
    content.setString(ClipboardTypeIds::String, QStringLiteral("paste me"));

    std::optional<bool> fetched;
    const qint64 count = systemClipboard.writeContent(content);
    systemClipboard.notifyWhenFetched(count, 5000, &context, [&](bool f) { fetched = f; });
    systemClipboard.simulateFetch();
    EXPECT_EQ(fetched, true);

    fetched.reset();
    const qint64 second = systemClipboard.writeContent(content);
    // Nothing fetches this one, so the 20 ms limit runs out and the handler gets false.
    systemClipboard.notifyWhenFetched(second, 20, &context, [&](bool f) { fetched = f; });
    ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
    EXPECT_EQ(fetched, false);

    fetched.reset();
    const qint64 third = systemClipboard.writeContent(content);
    systemClipboard.notifyWhenFetched(third, 5000, &context, [&](bool f) { fetched = f; });
    systemClipboard.simulateCopyText(QStringLiteral("someone else"));
    // The replacement reports false at once, long before the 5000 ms limit.
    EXPECT_EQ(fetched, false);
    // Only the three writeContent() calls count; the simulated copy isn't among the writes.
    EXPECT_EQ(systemClipboard.writes().size(), 3);
}
