/*
 * Runs the clipboard transforms against a fake host and checks what arrives there: the types
 * written, the sounds, the restores and the alerts. Text transforms and the QR code have written
 * their result when the call returns. Resizing and link shortening finish later, so their tests
 * turn the event loop until the result is there. The link tests add an HTTP server on the loopback
 * interface, whose reply each test can choose.
 */
#include "clipboard/transforms/ClipboardTransforms.h"
#include "FakeTransformHost.h"
#include "Tools.h"
#include "clipboard/transforms/CaseTransforms.h"
#include "clipboard/transforms/UrlShortener.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "platform/rtf/Rtf.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Method = void (ClipboardTransforms::*)(const QString&);

// Owns what a transform works with. Members are destroyed in reverse order, so the transforms go
// before the alert, the settings and the host they were built with. A new member they depend on
// belongs above them.
class ClipboardTransformsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, which would have no
        // settings file to work with.
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("settings.plist")));
        alert = std::make_unique<Alert>(&presenter, settings.get());
        transforms = std::make_unique<ClipboardTransforms>(host, *settings, alert.get());
        // The clipboard starts out with a text on it. The writes are cleared after that, so that a
        // test counts just those of its own transform.
        host.board.simulateCopyText(QStringLiteral("before"));
        host.board.clearWrites();
    }

    // The one representation a text result was written as.
    QString writtenText() const
    {
        // A wrong number of writes or a wrong type comes back as a text such as "<2 writes>". The
        // caller's comparison then fails and prints the reason, and front() is not reached on an
        // empty list.
        if (host.board.writes().size() != 1)
            return QStringLiteral("<%1 writes>").arg(host.board.writes().size());
        const ClipboardContent& content = host.board.writes().front().content;
        if (content.types() != QStringList{QString(ClipboardType::String)})
            return QStringLiteral("<types %1>").arg(content.types().join(u','));
        return content.string(ClipboardType::String).value_or(QStringLiteral("<not UTF-8>"));
    }

    QTemporaryDir folder;
    FakeTransformHost host;
    FakeAlertPresenter presenter;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Alert> alert;
    std::unique_ptr<ClipboardTransforms> transforms;
};

// One text transform as a member pointer, with its input and its expected result in UTF-8. The
// name serves to tell the rows apart in a failure message.
struct TextCase {
    const char* name;
    Method method;
    const char* input;
    const char* expected;
};

// Two tests walk this table, one for the results and one for an excluded application, so a new row
// is covered by both. An empty result is still written: "no links" and "emojify" expect one write
// of an empty text. Addresses come out sorted, while links keep the order of the text and their
// repeats.
const TextCase textCases[] = {
    {"uppercase", &ClipboardTransforms::uppercaseText, "straße", "STRASSE"},
    {"lowercase", &ClipboardTransforms::lowercaseText, "ÀB", "àb"},
    {"word case", &ClipboardTransforms::wordCaseText, "hello wORLD", "Hello World"},
    {"sentence case", &ClipboardTransforms::sentenceCaseText, "the END", "The end"},
    {"title case", &ClipboardTransforms::titleCaseText, "helloWorld", "Hello World"},
    {"e-mail addresses", &ClipboardTransforms::extractEmailAddresses, "b@x.org a@x.org",
     "a@x.org \nb@x.org \n"},
    {"links", &ClipboardTransforms::extractURLs,
     "see https://example.org/a and www.example.com\r\n😀 https://example.org/a",
     "https://example.org/a \nhttp://www.example.com \nhttps://example.org/a \n"},
    {"no links", &ClipboardTransforms::extractURLs, "nothing here", ""},
    {"word frequency", &ClipboardTransforms::wordCountAndFrequency, "a a",
     "a\t2\nunique words\t1\ntotal words\t2\ntotal sentences\t0\ntotal letters\t3\n"},
    {"sort ascending", &ClipboardTransforms::sortLinesAscending, "item10\nitem9\nItem1",
     "Item1\nitem9\nitem10"},
    {"sort descending", &ClipboardTransforms::sortLinesDescending, "b\na\n", "b\na\n"},
    {"duplicate lines", &ClipboardTransforms::removeDuplicateLines, "a\nb\na", "a\nb"},
    {"empty lines", &ClipboardTransforms::removeEmptyLines, "a\n\nb", "a\nb"},
    {"line numbers", &ClipboardTransforms::removeLineNumbers, "1. a\n2. b", "a\nb"},
    {"hashtags", &ClipboardTransforms::hashTagWords, "hello world", "#hello #world\n\t "},
    {"quotes", &ClipboardTransforms::removeQuotePrefixes, "\"a\"", "a"},
    {"spaces and tabs", &ClipboardTransforms::removeWhiteSpaces, "a b\tc", "abc"},
    {"multiple spaces", &ClipboardTransforms::removeMultipleSpaces, "a   b", "a b"},
    {"numbers", &ClipboardTransforms::removeNumericCharacters, "12 34",
     "** action left clip empty **"},
    {"non-numbers", &ClipboardTransforms::removeNonNumericCharacters, "a1b2", "12"},
    {"emojify", &ClipboardTransforms::emojify, "123", ""},
    {"upside down", &ClipboardTransforms::upsideDownText, "ab", "ɐq"},
    {"reverse", &ClipboardTransforms::reverseText, "ab🇩🇪c", "c🇩🇪ba"},
    {"clean and unwrap", &ClipboardTransforms::cleanAndUnwrapText, "foo\nbar", "foo bar"},
};

TEST_F(ClipboardTransformsTest, EveryTextTransformWritesItsResultAsTheOnlyType)
{
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        // The rows share one host. Without the reset the second row would find two writes and two
        // sounds.
        host.board.clearWrites();
        host.sounds = 0;
        (transforms.get()->*c.method)(QString::fromUtf8(c.input));
        EXPECT_EQ(writtenText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(host.sounds, 1);
        // A text result asks for no restore of the system clip, unlike a resized picture.
        EXPECT_TRUE(host.restores.isEmpty());
    }
}

TEST_F(ClipboardTransformsTest, ResultIsLeftForThePollToCapture)
{
    transforms->uppercaseText(QStringLiteral("x"));
    // -1 stands for no change count adopted. Clean and unwrap can adopt one, as its own test below
    // shows.
    EXPECT_EQ(host.adoptedChangeCount, -1);
}

TEST_F(ClipboardTransformsTest, ExcludedApplicationWritesAndPlaysNothing)
{
    host.excluded = true;
    for (const TextCase& c : textCases)
        (transforms.get()->*c.method)(QString::fromUtf8(c.input));
    // These four are not in the table, as they take other arguments or give a result that isn't a
    // fixed text.
    transforms->insertDate(QString());
    transforms->urlToQRCode(QStringLiteral("x"));
    transforms->resizeImage(QImage(4, 4, QImage::Format_ARGB32), QSizeF(2, 2));
    transforms->shortenURL(QStringLiteral("https://example.org"));
    EXPECT_TRUE(host.board.writes().isEmpty());
    EXPECT_EQ(host.sounds, 0);
    EXPECT_TRUE(host.restores.isEmpty());
}

TEST_F(ClipboardTransformsTest, UntrustedProgramTakesTheHostPathExceptForHashtags)
{
    host.trusted = false;
    transforms->uppercaseText(QStringLiteral("x"));
    transforms->urlToQRCode(QStringLiteral("x"));
    EXPECT_EQ(host.hostPathsTaken, 2);
    // Hashtags go another way than the two transforms above: the count of host paths stays at 2,
    // and one quiet refusal is counted instead.
    transforms->hashTagWords(QStringLiteral("x"));
    EXPECT_EQ(host.hostPathsTaken, 2);
    EXPECT_EQ(host.quietRefusals, 1);
    EXPECT_TRUE(host.board.writes().isEmpty());
    EXPECT_EQ(host.sounds, 0);
}

TEST_F(ClipboardTransformsTest, NutCaseKeepsTheLetters)
{
    transforms->nutCaseText(QStringLiteral("Hello"));
    // Which letters are raised is random, so the comparison ignores case.
    EXPECT_EQ(writtenText().toLower(), QStringLiteral("hello"));
}

TEST_F(ClipboardTransformsTest, CleanAndUnwrapReplacesTheClipUnlessPastesBecomeNewest)
{
    settings->setBool(DefaultsKey::MoveLastPastedToZero, false);
    transforms->cleanAndUnwrapText(QStringLiteral("a\nb"));
    // The adopted count has to be that of the board after the write, as this is how the result is
    // known to belong to the clip it replaces.
    EXPECT_EQ(host.adoptedChangeCount, host.board.changeCount());
    EXPECT_EQ(host.sounds, 1);

    // The first half left a change count here, and the last check would fail on it without the
    // reset.
    host.adoptedChangeCount = -1;
    settings->setBool(DefaultsKey::MoveLastPastedToZero, true);
    transforms->cleanAndUnwrapText(QStringLiteral("a\nb"));
    EXPECT_EQ(host.adoptedChangeCount, -1);
}

TEST_F(ClipboardTransformsTest, DateAndTimeUseTheLocaleMediumStyles)
{
    const struct {
        Method method;
        DateFormatter::Style date;
        DateFormatter::Style time;
    } cases[] = {{&ClipboardTransforms::insertDate, DateFormatter::Style::Medium,
                  DateFormatter::Style::None},
                 {&ClipboardTransforms::insertTime, DateFormatter::Style::None,
                  DateFormatter::Style::Medium},
                 {&ClipboardTransforms::insertDateAndTime, DateFormatter::Style::Medium,
                  DateFormatter::Style::Medium}};
    for (const auto& c : cases) {
        host.board.clearWrites();
        const DateFormatter formatter(c.date, c.time);
        // The clock is read before and after the call. If the second changes in between, the
        // written time still equals one of the two.
        const QString before = formatter.format(QDateTime::currentDateTime());
        (transforms.get()->*c.method)(QStringLiteral("anything"));
        const QString after = formatter.format(QDateTime::currentDateTime());
        const QString written = writtenText();
        EXPECT_FALSE(written.isEmpty());
        EXPECT_TRUE(written == before || written == after) << written.toStdString();
    }
}

TEST_F(ClipboardTransformsTest, QrCodeIsOfferedAsTiffAndPngAndDecodes)
{
    transforms->urlToQRCode(QString::fromUtf8("caf\xC3\xA9"));
    ASSERT_EQ(host.board.writes().size(), 1);
    const ClipboardContent& content = host.board.writes().front().content;
    // The lists are compared in order, so TIFF has to be offered before PNG.
    EXPECT_EQ(content.types(),
              (QStringList{QString(ClipboardType::TIFF), QString(ClipboardType::PNG)}));
    QImage tiff;
    QImage png;
    ASSERT_TRUE(tiff.loadFromData(content.data(ClipboardType::TIFF).value_or(QByteArray())));
    ASSERT_TRUE(png.loadFromData(content.data(ClipboardType::PNG).value_or(QByteArray())));
    EXPECT_EQ(tiff.size(), png.size());
    const QString path = folder.filePath(QStringLiteral("qr.png"));
    // QImage::scaled() repeats pixels by default and doesn't smooth them, so the enlarged code
    // keeps its hard edges for the decoder.
    ASSERT_TRUE(png.scaled(png.size() * 6).save(path));
    // Needs the zbarimg tool on the machine. "--raw" leaves out the name of the code type, and the
    // line end after the text is trimmed below.
    const ToolResult decoded =
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    EXPECT_EQ(QString::fromUtf8(decoded.out).trimmed(), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(host.sounds, 1);
}

TEST_F(ClipboardTransformsTest, QrCodeOfTextOutsideLatin1WritesNothing)
{
    // The euro sign is U+20AC and lies outside Latin-1, unlike the "é" (U+00E9) of the test above.
    // The literal is split because the "5" would otherwise be read as part of the escape.
    transforms->urlToQRCode(QString::fromUtf8("\xE2\x82\xAC"
                                              "5"));
    EXPECT_TRUE(host.board.writes().isEmpty());
    EXPECT_EQ(host.sounds, 0);
}

TEST_F(ClipboardTransformsTest, ResizeGivesTheRequestedSizeAndRestoresTheSystemClip)
{
    QImage source(50, 30, QImage::Format_ARGB32);
    source.fill(Qt::green);
    // True means that the resize was accepted; the picture is written later, so the test waits for
    // it.
    EXPECT_TRUE(transforms->resizeImage(source, QSizeF(200, 100)));
    ASSERT_TRUE(waitFor([&] { return host.board.writes().size() == 1; }, 10000));
    const ClipboardContent& content = host.board.writes().front().content;
    for (const QLatin1StringView type : {ClipboardType::TIFF, ClipboardType::PNG}) {
        QImage written;
        ASSERT_TRUE(written.loadFromData(content.data(type).value_or(QByteArray())));
        EXPECT_EQ(written.size(), QSize(200, 100));
    }
    // One restore was asked for, with 500 as its argument. The list also shows that there was no
    // second one.
    EXPECT_EQ(host.restores, QList<int>{500});
    EXPECT_EQ(host.sounds, 1);

    host.board.clearWrites();
    // A side of zero is refused at once by the return value. The wait after it gives a late write
    // the time to show up.
    EXPECT_FALSE(transforms->resizeImage(source, QSizeF(0, 100)));
    EXPECT_FALSE(waitFor([&] { return !host.board.writes().isEmpty(); }, 300));
    // Still the one restore of the accepted resize above.
    EXPECT_EQ(host.restores.size(), 1);
}

TEST_F(ClipboardTransformsTest, ResizeDrawsOnAWorkerAndRefusesPicturesOverTheBound)
{
    QImage source(40, 40, QImage::Format_ARGB32);
    source.fill(Qt::red);
    // The picture is drawn and encoded off the GUI thread: nothing is
    // written before the event loop turns.
    transforms->resizeImage(source, QSizeF(300, 200));
    EXPECT_TRUE(host.board.writes().isEmpty());
    ASSERT_TRUE(waitFor([&] { return host.board.writes().size() == 1; }, 10000));
    EXPECT_EQ(host.sounds, 1);

    // 20000 x 20000 is 400 megapixels: refused before anything is drawn.
    host.board.clearWrites();
    // 10001 x 10000 makes 100,010,000 pixels. 32768 x 1 has fewer pixels than the 300 x 200
    // accepted above, so it is refused for the length of its side and not for its area.
    for (const QSizeF size :
         {QSizeF(20000, 20000), QSizeF(99999, 99999), QSizeF(10001, 10000), QSizeF(32768, 1)}) {
        SCOPED_TRACE(size.width());
        EXPECT_FALSE(transforms->resizeImage(source, size));
    }
    EXPECT_FALSE(waitFor([&] { return !host.board.writes().isEmpty(); }, 300));
    // Still the one sound of the accepted picture.
    EXPECT_EQ(host.sounds, 1);
}

TEST_F(ClipboardTransformsTest, SourceTextIsThePlainTextOrTheTextOfRtf)
{
    ClipboardContent clip;
    // The two types hold different words, so the result tells which one was read: the plain text
    // wins where both are present.
    clip.setString(ClipboardType::String, QStringLiteral("plain"));
    clip.setData(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("rich")));
    EXPECT_EQ(ClipboardTransforms::transformSourceText(clip), QStringLiteral("plain"));

    ClipboardContent rtfOnly;
    // In RTF the first space after \b0 ends the control word and the second belongs to the text,
    // which gives "Bold text" with one space.
    rtfOnly.setData(ClipboardType::RTF,
                    QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\b Bold\\b0  "
                                      "text\\par}"));
    const QString text = ClipboardTransforms::transformSourceText(rtfOnly);
    // Just the start is compared, because \par ends a paragraph and may leave a line end behind
    // the text.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Bold text"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\\'));
    EXPECT_TRUE(ClipboardTransforms::transformSourceText(ClipboardContent()).isEmpty());

    // The menu's clip reaches the transform as that text; an empty one runs
    // nothing.
    EXPECT_TRUE(transforms->runTextTransform(rtfOnly, &ClipboardTransforms::uppercaseText));
    EXPECT_TRUE(writtenText().startsWith(QStringLiteral("BOLD TEXT")))
        << writtenText().toStdString();
    host.board.clearWrites();
    // False tells the caller that nothing ran.
    EXPECT_FALSE(
        transforms->runTextTransform(ClipboardContent(), &ClipboardTransforms::uppercaseText));
    EXPECT_TRUE(host.board.writes().isEmpty());
}

// A one-shot HTTP server on the loopback interface: answers every request
// with the configured status and body and records the request lines.
class LoopbackServer : public QObject {
public:
    LoopbackServer()
    {
        // Without a port given, listen() takes a free one, and address() reads it back. No fixed
        // port can then be in use already.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // there are none.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver a request in pieces, so they are collected up to the blank
                    // line that ends the headers. The connections share one buffer, which works as
                    // long as requests come one after the other.
                    buffer += socket->readAll();
                    if (!buffer.contains("\r\n\r\n"))
                        return;
                    requestLines.append(QString::fromLatin1(buffer.left(buffer.indexOf("\r\n"))));
                    buffer.clear();
                    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                                  " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    // Closes after the reply has been sent: disconnectFromHost() waits for data
                    // that is still to be written.
                    socket->disconnectFromHost();
                });
                // The signal comes from the socket itself, so it must not be deleted directly in
                // the handler.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    }

    QTcpServer server;
    QByteArray buffer;
    int status = 200;
    QByteArray body;
    QStringList requestLines;
};

class ShortenURLTest : public ClipboardTransformsTest {
protected:
    // Runs shortenURL to its end and returns the outcome that its finished signal reports. It is
    // meant for texts that lead to such a signal; without one it fails after the wait.
    bool shorten(const QString& text)
    {
        bool finished = false;
        bool written = false;
        // Connected before the call, so that a signal sent during the call itself is not missed.
        QObject::connect(transforms.get(), &ClipboardTransforms::shortenURLFinished,
                         transforms.get(), [&](bool ok) {
                             finished = true;
                             written = ok;
                         });
        transforms->shortenURL(text);
        EXPECT_TRUE(waitFor([&] { return finished; }, 20000));
        // The lambda refers to local variables of this call. If it stayed connected, the signal of
        // a later call would write to variables that are gone.
        QObject::disconnect(transforms.get(), &ClipboardTransforms::shortenURLFinished, nullptr,
                            nullptr);
        return written;
    }

    LoopbackServer server;
};

TEST_F(ShortenURLTest, WritesTheShortLinkOfASuccessfulReply)
{
    settings->setString(DefaultsKey::URLShortenerAddress, server.address());
    // The newline belongs to the reply but not to the link, so it must be missing from the written
    // text.
    server.body = "https://sho.rt/abc\n";
    EXPECT_TRUE(shorten(QStringLiteral("https://example.org/a?b=c&d=e#frag")));
    EXPECT_EQ(writtenText(), QStringLiteral("https://sho.rt/abc"));
    EXPECT_EQ(host.sounds, 1);
    EXPECT_TRUE(presenter.requests.isEmpty());
    // The long URL travels percent-encoded, so its "&" and "#" stay in it.
    ASSERT_EQ(server.requestLines.size(), 1);
    EXPECT_EQ(server.requestLines.front(),
              QStringLiteral("GET /api.php?longurl=https%3A%2F%2Fexample.org%2Fa%3Fb%3Dc%26d%3De%"
                             "23frag HTTP/1.1"));
}

TEST_F(ShortenURLTest, FailuresAreShownAndWriteNothing)
{
    settings->setString(DefaultsKey::URLShortenerAddress, server.address());
    // Status and body both have to be right. The first reply has a good link under status 500. The
    // others have status 200 with a message, a scheme other than http and https, no body, and
    // 20000 bytes that are no link.
    const struct {
        int status;
        QByteArray body;
    } replies[] = {{500, "https://sho.rt/abc"},
                   {200, "Error: please enter a valid URL to shorten"},
                   {200, "javascript:alert(1)"},
                   {200, ""},
                   {200, QByteArray(20000, 'a')}};
    for (const auto& reply : replies) {
        server.status = reply.status;
        server.body = reply.body;
        // The presenter keeps its requests, so they are cleared for each reply to account for
        // exactly one alert.
        presenter.requests.clear();
        EXPECT_FALSE(shorten(QStringLiteral("https://example.org")));
        EXPECT_TRUE(host.board.writes().isEmpty());
        EXPECT_EQ(host.sounds, 0);
        ASSERT_EQ(presenter.requests.size(), 1);
        EXPECT_EQ(presenter.requests.front().messageText, QStringLiteral("Error"));
    }
}

TEST_F(ShortenURLTest, UnreachableServiceIsShown)
{
    // Read before the server closes, as serverPort() gives 0 afterwards. The address then names a
    // port where nobody listens.
    const QString address = server.address();
    server.server.close();
    settings->setString(DefaultsKey::URLShortenerAddress, address);
    EXPECT_FALSE(shorten(QStringLiteral("https://example.org")));
    EXPECT_TRUE(host.board.writes().isEmpty());
    EXPECT_EQ(presenter.requests.size(), 1);
}

TEST_F(ShortenURLTest, TextThatIsNoUrlIsNotSent)
{
    settings->setString(DefaultsKey::URLShortenerAddress, server.address());
    // Called directly, because shorten() fails for a text that brings no finished signal.
    transforms->shortenURL(QStringLiteral("two words"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requestLines.isEmpty());
    EXPECT_TRUE(host.board.writes().isEmpty());
    EXPECT_TRUE(presenter.requests.isEmpty());
}

TEST_F(ShortenURLTest, ABadServiceAddressIsShown)
{
    // The link itself is fine here, so the alert comes from the address in the settings.
    settings->setString(DefaultsKey::URLShortenerAddress, QStringLiteral("not a web address"));
    EXPECT_FALSE(shorten(QStringLiteral("https://example.org")));
    EXPECT_EQ(presenter.requests.size(), 1);
}

TEST(UrlShortener, ValidatesTheReplyBody)
{
    // Line ends behind the link are accepted, while further words are not, as the case with "and
    // more" shows.
    EXPECT_TRUE(UrlShortener::webAddressFromBody("https://is.gd/x1\r\n"));
    EXPECT_TRUE(UrlShortener::webAddressFromBody("http://a.b/c"));
    EXPECT_FALSE(UrlShortener::webAddressFromBody("ftp://a.b/c"));
    // The scheme is right but the host between the second and third slash is empty.
    EXPECT_FALSE(UrlShortener::webAddressFromBody("https:///nohost"));
    EXPECT_FALSE(UrlShortener::webAddressFromBody("https://a.b/c and more"));
    // The bytes FF and FE do not occur in valid UTF-8.
    EXPECT_FALSE(UrlShortener::webAddressFromBody("\xFF\xFE"));
}

} // namespace
