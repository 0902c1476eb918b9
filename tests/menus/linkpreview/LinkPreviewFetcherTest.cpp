/*
 * Fetches pages and pictures from a local HTTP server and checks the answers, the cache, the
 * limits, redirects and cancelling. Most page tests go through `ask`, which turns the fetcher's
 * two callbacks into one `Answer` by running the event loop until either has been called. The
 * server's list of requests and the fetcher's own counter tell a cached answer from a fetched one.
 */
#include "LoopbackHttpServer.h"
#include "MenuTestKit.h"
#include "Tools.h"

#include "menus/linkpreview/LinkPreviewFetcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray kPage = "<html><head><meta property='og:title' content='Loopback page'>"
                         "<meta property='og:description' content='Served here'>"
                         "<meta property='og:image' content='/picture.png'></head></html>";

// `done` is kept apart from the results, so an answer that failed can be told from no answer at
// all.
struct Answer {
    bool done = false;
    std::optional<LinkPreview> preview;
    QString error;
};

class LinkFetching : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    QObject context;

    Answer ask(LinkPreviewFetcher& fetcher, const QString& text)
    {
        // The callbacks share ownership of the answer. If the wait runs out and `ask` returns, a
        // late callback still writes to living memory and not to a dead stack frame.
        auto answer = std::make_shared<Answer>();
        fetcher.preview(
            text, &context,
            [answer](const LinkPreview& preview) {
                answer->preview = preview;
                answer->done = true;
            },
            [answer](const QString& error) {
                answer->error = error;
                answer->done = true;
            });
        // A wait that runs out is not reported here; the caller gets an `Answer` with `done` still
        // false.
        waitFor([&] { return answer->done; }, 8000);
        return *answer;
    }
};

TEST_F(LinkFetching, ReadsThePageOfTheFirstWebLinkAndCachesIt)
{
    server.serve(QStringLiteral("/page"), {200, "text/html", kPage});
    LinkPreviewFetcher fetcher;
    // Words on both sides of the link show that the address is cut out of the text.
    const QString text = QStringLiteral("see ") + server.url(QStringLiteral("/page")).toString() +
                         QStringLiteral(" for more");
    const Answer first = ask(fetcher, text);
    ASSERT_TRUE(first.preview) << first.error.toStdString();
    EXPECT_EQ(first.preview->title, QStringLiteral("Loopback page"));
    EXPECT_EQ(first.preview->description, QStringLiteral("Served here"));
    EXPECT_EQ(first.preview->imageAddress, server.url(QStringLiteral("/picture.png")).toString());
    // One request: the page's picture is only named in the preview, not fetched along with it.
    EXPECT_EQ(fetcher.requestsSent(), 1);
    EXPECT_TRUE(fetcher.cachedPreview(server.url(QStringLiteral("/page")).toString()));

    // The same text again is answered from the cache, so both the counter and the server's list
    // stay at one.
    const Answer second = ask(fetcher, text);
    ASSERT_TRUE(second.preview);
    EXPECT_EQ(fetcher.requestsSent(), 1);
    EXPECT_EQ(server.requests, QStringList{QStringLiteral("/page")});
}

TEST_F(LinkFetching, FetchesWebLinksOnly)
{
    LinkPreviewFetcher fetcher;
    for (const QString& text : {QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("ftp://example.org/x"), QStringLiteral("no link")}) {
        const Answer answer = ask(fetcher, text);
        EXPECT_FALSE(answer.preview) << text.toStdString();
        EXPECT_FALSE(answer.error.isEmpty());
    }
    // Refused texts get an error without anything being sent.
    EXPECT_EQ(fetcher.requestsSent(), 0);
}

TEST_F(LinkFetching, GivesUpOnPagesTooLargeOrTooSlow)
{
    LinkPreviewFetcher::Limits limits;
    // Both bodies below are 5000 bytes, five times this limit. The 700 ms timeout is far below the
    // 8 seconds `ask` waits, so a silent server ends in the fetcher's error and not in the test's
    // own wait.
    limits.maxPageBytes = 1000;
    limits.timeoutMs = 700;
    LinkPreviewFetcher fetcher(limits);
    server.serve(QStringLiteral("/large"), {200, "text/html", QByteArray(5000, 'x')});
    LoopbackHttpServer::Response flowing{200, "text/html", QByteArray(5000, 'y')};
    // Without an announced length the size can't be judged up front, so the limit has to be
    // applied to the bytes as they arrive.
    flowing.omitLength = true;
    server.serve(QStringLiteral("/flowing"), flowing);
    LoopbackHttpServer::Response silent;
    silent.neverAnswer = true;
    server.serve(QStringLiteral("/silent"), silent);
    for (const QString& path :
         {QStringLiteral("/large"), QStringLiteral("/flowing"), QStringLiteral("/silent")}) {
        const Answer answer = ask(fetcher, server.url(path).toString());
        // Checked first because a wait that ran out would leave the preview empty too.
        EXPECT_TRUE(answer.done) << path.toStdString();
        EXPECT_FALSE(answer.preview) << path.toStdString();
        EXPECT_FALSE(answer.error.isEmpty()) << path.toStdString();
    }
}

TEST_F(LinkFetching, FollowsRedirectsOnTheWebOnly)
{
    LinkPreviewFetcher fetcher;
    server.serve(QStringLiteral("/page"), {200, "text/html", kPage});
    LoopbackHttpServer::Response moved{301, "text/html", {}};
    moved.location = server.url(QStringLiteral("/page")).toEncoded();
    server.serve(QStringLiteral("/moved"), moved);
    LoopbackHttpServer::Response away{302, "text/html", {}};
    // The first address is a web address and passes, so the scheme has to be checked again for the
    // redirect's target.
    away.location = "file:///etc/passwd";
    server.serve(QStringLiteral("/away"), away);

    const Answer followed = ask(fetcher, server.url(QStringLiteral("/moved")).toString());
    ASSERT_TRUE(followed.preview) << followed.error.toStdString();
    // The preview carries the address where the redirect ended, not the one asked for.
    EXPECT_EQ(followed.preview->url, server.url(QStringLiteral("/page")));
    const Answer refused = ask(fetcher, server.url(QStringLiteral("/away")).toString());
    EXPECT_FALSE(refused.preview);
}

TEST_F(LinkFetching, PicturesAreDecodedAndCached)
{
    server.serve(QStringLiteral("/p.png"), {200, "image/png", pngBytes(30, 20, Qt::blue)});
    server.serve(QStringLiteral("/not.png"), {200, "image/png", "garbage"});
    LinkPreviewFetcher fetcher;
    QImage image;
    bool done = false;
    fetcher.fetchImage(server.url(QStringLiteral("/p.png")), &context, [&](const QImage& got) {
        image = got;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }, 8000));
    EXPECT_EQ(image.size(), QSize(30, 20));
    // Cleared before the call and not after it, so an answer given during the call itself is not
    // lost.
    done = false;
    fetcher.fetchImage(server.url(QStringLiteral("/p.png")), &context,
                       [&](const QImage&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }, 8000));
    // Still one request after two fetches: the second picture came from the cache.
    EXPECT_EQ(fetcher.requestsSent(), 1);
    done = false;
    fetcher.fetchImage(server.url(QStringLiteral("/not.png")), &context, [&](const QImage& got) {
        image = got;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }, 8000));
    // `image` still held the 30 by 20 picture from the first fetch, so a null image here must have
    // been delivered by the callback.
    EXPECT_TRUE(image.isNull());
}

TEST_F(LinkFetching, AnswersNobodyOnceTheAskerHasGoneOrCancelled)
{
    LoopbackHttpServer::Response slow{200, "text/html", kPage};
    // Long enough for the asker to go and the cancel to happen before the page is served.
    slow.delayMs = 300;
    server.serve(QStringLiteral("/slow"), slow);
    LinkPreviewFetcher fetcher;
    bool answered = false;
    {
        // Context of the first request. It is destroyed at the end of this block while the answer
        // is still outstanding, and that alone has to silence both callbacks.
        QObject gone;
        fetcher.preview(
            server.url(QStringLiteral("/slow")).toString(), &gone,
            [&](const LinkPreview&) { answered = true; }, [&](const QString&) { answered = true; });
    }
    // Here the context stays alive, so only `cancel` can keep the callbacks from running.
    const auto handle = fetcher.preview(
        server.url(QStringLiteral("/slow")).toString(), &context,
        [&](const LinkPreview&) { answered = true; }, [&](const QString&) { answered = true; });
    fetcher.cancel(handle);
    // The condition is never true, so events are processed for the full 1200 ms, four times the
    // server's delay. An answer that slipped through would have arrived by then.
    waitFor([] { return false; }, 1200);
    EXPECT_FALSE(answered);
}

} // namespace
