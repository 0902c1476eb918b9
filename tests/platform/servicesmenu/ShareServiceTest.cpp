/*
 * Calls the ShareService endpoint through a separate gdbus process and checks both what reaches
 * the handler and what the caller gets back. A test makes a RecordingHandler, gives it to a
 * ShareService and starts that before call() runs. The endpoint lives in this process, so call()
 * keeps the event loop turning until gdbus ends. The handler's answer decides the outcome: empty
 * lets the call succeed, a text comes back as a D-Bus error.
 */
#include "platform/servicesmenu/ShareService.h"

#include "TestSession.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardContent.h"

#include <QDBusConnection>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the arguments in order of arrival and gives the same answer to both requests. The tests
// declare it before the endpoint, so it is destroyed after it.
class RecordingHandler : public ServicesRequestHandler {
public:
    QString storeSelection(const ClipboardContent& selection) override
    {
        selections << selection;
        return answer;
    }
    QString shareFile(const QString& fileUrl) override
    {
        files << fileUrl;
        return answer;
    }

    QList<ClipboardContent> selections;
    QStringList files;
    QString answer;
};

struct CallResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The bytes as a GVariant byte array ("b'...'" would add a NUL).
QString bytes(const QByteArray& data)
{
    QStringList items;
    // "hi" becomes [byte 0x68, 0x69]. The cast keeps bytes from 0x80 up from turning negative
    // where char is signed, and the padding writes a line feed as 0x0a.
    for (char c : data)
        items << QStringLiteral("0x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("[byte ") + items.join(QStringLiteral(", ")) + u']';
}

// Calls a method of the endpoint the way another program would, with gdbus.
CallResult call(const QString& method, const QString& argument)
{
    // The destination is this process's unique bus name, so no well-known name has to be claimed.
    // The argument is GVariant text, which is why a string passed in carries its own single
    // quotes.
    std::unique_ptr<QProcess> process(
        startTool(QStringLiteral("gdbus"),
                  {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                   QDBusConnection::sessionBus().baseService(), QStringLiteral("--object-path"),
                   QString::fromLatin1(ShareService::kObjectPath), QStringLiteral("--method"),
                   QString::fromLatin1(ShareService::kInterface) + u'.' + method, argument}));
    // The endpoint answers from this process's event loop: wait, don't block.
    EXPECT_TRUE(waitFor([&] { return process->state() == QProcess::NotRunning; }, 10000));
    return {process->exitCode(), process->readAllStandardOutput(), process->readAllStandardError()};
}

class ShareServiceTest : public ::testing::Test {
protected:
    // Qt opens the session bus connection on first use and keeps it, so the bus has to be there
    // before anything asks for sessionBus().
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensureSessionBus()); }
};

} // namespace

TEST_F(ShareServiceTest, SelectionArrivesWithEveryRepresentation)
{
    RecordingHandler handler;
    ShareService endpoint(handler);
    ASSERT_TRUE(endpoint.start());
    const CallResult result =
        call(QStringLiteral("service"),
             QStringLiteral("{'public.utf8-plain-text': %1, 'public.html': %2}")
                 .arg(bytes("hello"), bytes("<b>hello</b>")));
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    // Fatal, because first() on an empty list is undefined.
    ASSERT_EQ(handler.selections.size(), 1);
    EXPECT_EQ(handler.selections.first().string(QStringLiteral("public.utf8-plain-text")),
              QStringLiteral("hello"));
    EXPECT_EQ(handler.selections.first().data(QStringLiteral("public.html")),
              QByteArray("<b>hello</b>"));
}

TEST_F(ShareServiceTest, FailureReachesTheCallerAsAnError)
{
    RecordingHandler handler;
    handler.answer = QStringLiteral("Could not find the text for parsing.");
    ShareService endpoint(handler);
    ASSERT_TRUE(endpoint.start());
    const CallResult result =
        call(QStringLiteral("uploadFileService"), QStringLiteral("'file:///tmp/x.txt'"));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("com.corvalstone.Tessarine.Services.Failed"));
    EXPECT_TRUE(result.err.contains("Could not find the text for parsing."));
    // The request did reach the handler; the error comes from its answer and not from a call that
    // went astray.
    EXPECT_EQ(handler.files, QStringList{QStringLiteral("file:///tmp/x.txt")});
}

TEST_F(ShareServiceTest, ASecondEndpointOnTheSamePathIsRefused)
{
    RecordingHandler handler;
    ShareService first(handler);
    ASSERT_TRUE(first.start());
    ShareService second(handler);
    // Both endpoints share this process's bus connection, where the first still holds the object
    // path.
    EXPECT_FALSE(second.start());
}
