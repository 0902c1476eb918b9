/*
 * Checks what the paste client sends and how it treats the reply, using a small HTTP server on the
 * local machine in place of the service. The fixture's post() builds a text clip, posts it and
 * waits until an alert or a clipboard write marks the end. Meanwhile the server stores the parsed
 * request and replies with the status and body the test has set. The server runs on the test's own
 * event loop, so it can answer only while events are being processed.
 */
#include "ActionMenuFixture.h"

#include "Tools.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/pasteservice/PasteServiceClient.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// A paste service on 127.0.0.1 that keeps every request it is sent and
// answers each with the same status and body.
class PasteServiceServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };

    PasteServiceServer()
    {
        // No port is given, so the system picks a free one and url() reads it back. This avoids a
        // clash with another program's port.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so they are taken until the
            // server returns null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // A request can arrive in pieces. This buffer belongs to one connection, collects
                // them across calls and is freed together with the socket's lambda.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    tryAnswer(socket, *buffer);
                });
                // The server owns its sockets and would keep them until its own end, so each is
                // deleted once it has disconnected.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/api/api_post.php").arg(m_server.serverPort());
    }

    // Read at the moment a request is complete, so a test has to set the status and the answer
    // before it posts.
    int status = 200;
    QByteArray answer = "https://pastebin.example/Ab12Cd34";
    QList<Request> requests;

    // The form fields of the last request, decoded.
    QMap<QString, QString> fields() const
    {
        QMap<QString, QString> result;
        if (requests.isEmpty())
            return result;
        // Splitting comes before decoding, so an encoded separator stays part of its value:
        // api_paste_code=a%26b gives the text a&b. A name that appears twice keeps its last value,
        // and a bare plus sign isn't turned into a space.
        for (const QByteArray& pair : requests.last().body.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            result.insert(QString::fromLatin1(pair.left(equals)),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1))));
        }
        return result;
    }

private:
    // Gets everything received so far on each arrival and returns without effect until the headers
    // and the whole body are there. Only then is the request stored and answered.
    void tryAnswer(QTcpSocket* socket, const QByteArray& data)
    {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        qsizetype length = 0;
        // Splitting at the line feed leaves a carriage return on each line, which trimming
        // removes. value() gives empty parts for a malformed first line instead of failing.
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // HTTP header names don't depend on case, so they are compared in lower case.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                request.contentType = value;
        }
        // The 4 is the length of the two line ends that close the headers: with end at 100 and a
        // body of 50 bytes, the request is complete at 154.
        if (data.size() < end + 4 + length)
            return;
        request.body = data.mid(end + 4, length);
        requests.append(request);
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      (status == 200 ? " OK" : " Not Found") +
                      "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        // Qt closes the connection only after the pending bytes are written, so the answer isn't
        // cut off.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

class PasteServiceTest : public ActionMenuFixture {
protected:
    void SetUp() override
    {
        ActionMenuFixture::SetUp();
        // Plain http is accepted for this local address; the last test shows that it is refused
        // for another host.
        settings->setString(DefaultsKey::PastebinAPIAddress, server.url());
        settings->setString(DefaultsKey::PastebinDeveloperKey, QString::fromLatin1(kKey));
        client = std::make_unique<PasteServiceClient>(*settings);
        services->pasteService = client.get();
    }

    // Posts the clip's text from its action menu and waits for the end.
    void post(const QString& text)
    {
        // Both are cleared because either one ends the wait below, and a leftover from an earlier
        // post would end it at once.
        alerts.requests.clear();
        host.board.clearWrites();
        ClipMenuActions* actions = buildText(text);
        const qsizetype before = server.requests.size();
        actions->postToPasteService();
        waitFor([&] { return !alerts.requests.isEmpty() || !host.board.writes().isEmpty(); },
                15000);
        // Allows no request, for posts refused before sending, but never more than one, so a
        // repeated post would fail here.
        EXPECT_LE(server.requests.size(), before + 1);
    }

    PasteServiceServer server;
    std::unique_ptr<PasteServiceClient> client;
};

} // namespace

TEST_F(PasteServiceTest, TheServiceReceivesExactlyTheClipText)
{
    // The texts hold characters with a meaning in a form body, line breaks, several scripts and a
    // null character. The third looks like further fields and still has to arrive as the text of
    // one.
    const QStringList texts{
        QStringLiteral("abc"),
        QStringLiteral("a&b=c+d"),
        QStringLiteral("a&api_paste_private=1&api_dev_key=stolen"),
        QStringLiteral("100% sure; 50%25 off"),
        QStringLiteral("line one\nline two\r\n\ttabbed"),
        QStringLiteral("é — 🙂 日本語 עברית"),
        QStringLiteral("#?/ \\^`{|}<>\"' ~!$()*,;:[]@"),
        QString(QStringLiteral("nul") + QChar(0) + QStringLiteral("inside")),
    };
    int count = 0;
    for (const QString& text : texts) {
        post(text);
        ASSERT_FALSE(server.requests.isEmpty());
        const PasteServiceServer::Request& request = server.requests.last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/api_post.php");
        EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
        const QMap<QString, QString> fields = server.fields();
        EXPECT_EQ(fields.value(QStringLiteral("api_paste_code")), text) << text.toStdString();
        EXPECT_EQ(fields.value(QStringLiteral("api_dev_key")), QString::fromLatin1(kKey));
        EXPECT_EQ(fields.value(QStringLiteral("api_paste_private")), QStringLiteral("0"));
        // An unencoded separator would add a field or overwrite one. In the third text,
        // api_paste_private=1 would replace the 0 checked above without changing the number of
        // fields.
        EXPECT_EQ(fields.size(), 8) << text.toStdString();
        EXPECT_TRUE(alerts.requests.isEmpty());
        EXPECT_EQ(clipboardText(), QStringLiteral("https://pastebin.example/Ab12Cd34"));
        EXPECT_EQ(actionCount(), ++count);
    }
}

TEST_F(PasteServiceTest, FormBodyHoldsTheFieldsInOrder)
{
    // Compares the exact bytes: the clip text comes last, spaces become %20 and not a plus sign,
    // and an empty format and title fall back to "text" and the default name.
    EXPECT_EQ(client->formBody(QStringLiteral("abc"), QString(), QString()),
              QByteArray("api_option=paste&api_user_key=&api_paste_private=0"
                         "&api_paste_name=Created%20with%20Tessarine&api_paste_expire_date=N"
                         "&api_paste_format=text&api_dev_key=") +
                  kKey + "&api_paste_code=abc");
    // The client was built before these settings changed, so this also shows that it reads them
    // when the body is made.
    settings->setBool(DefaultsKey::SwitchState, true);
    settings->setString(DefaultsKey::quickPasteTitle, QStringLiteral("My & paste"));
    const QByteArray body = client->formBody(QStringLiteral("x"), QStringLiteral("cpp"), QString());
    // The ampersands on both sides make sure that the whole value is compared, not just its
    // beginning.
    EXPECT_TRUE(body.contains("&api_paste_private=1&"));
    EXPECT_TRUE(body.contains("&api_paste_name=My%20%26%20paste&"));
    EXPECT_TRUE(body.contains("&api_paste_format=cpp&"));
    // A title that is passed in wins over the one in the settings.
    EXPECT_TRUE(client->formBody(QStringLiteral("x"), QString(), QStringLiteral("Given"))
                    .contains("&api_paste_name=Given&"));
}

TEST_F(PasteServiceTest, AnAnswerThatIsNotALinkIsAnErrorNeverAClip)
{
    for (const QByteArray& answer :
         {QByteArray("Bad API request, invalid api_dev_key"), QByteArray(""),
          QByteArray("javascript:alert(1)"), QByteArray("https://a.example/x https://b.example/y"),
          QByteArray("\xff\xfe not text")}) {
        // The status stays 200 throughout, so the body alone has to be recognised as wrong: an
        // error text, nothing, another scheme, two links or bytes that aren't UTF-8.
        server.answer = answer;
        post(QStringLiteral("abc"));
        ASSERT_EQ(alerts.requests.size(), 1) << answer.constData();
        EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Error"));
        EXPECT_TRUE(host.board.writes().isEmpty());
    }
    // post() clears the alerts each time, so this is the message for the last answer in the list.
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("link")));
    EXPECT_EQ(actionCount(), 0);

    // White space around a single link is removed; only space between two links makes the answer
    // invalid.
    server.answer = "  https://pastebin.example/Zz9\r\n";
    post(QStringLiteral("abc"));
    EXPECT_EQ(clipboardText(), QStringLiteral("https://pastebin.example/Zz9"));
}

TEST_F(PasteServiceTest, AStatusOtherThan200IsAnError)
{
    // The body is still a valid link, so the status alone must cause the error.
    server.status = 404;
    post(QStringLiteral("abc"));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Error"));
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("404")));
    EXPECT_TRUE(host.board.writes().isEmpty());
    EXPECT_EQ(actionCount(), 0);
}

TEST_F(PasteServiceTest, NothingIsSentWithoutTextKeyOrASafeAddress)
{
    // Called directly because post() always builds a text clip. The alert has to be there on
    // return, before anything could be sent.
    ClipMenuActions* actions = buildImage(testImage());
    actions->postToPasteService();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().informativeText,
              QStringLiteral("We can only post text to Pastebin"));

    settings->removeObject(DefaultsKey::PastebinDeveloperKey);
    post(QStringLiteral("abc"));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("developer key")));

    // The key is put back so that the address is the only reason left for refusing.
    settings->setString(DefaultsKey::PastebinDeveloperKey, QString::fromLatin1(kKey));
    settings->setString(DefaultsKey::PastebinAPIAddress,
                        QStringLiteral("http://paste.example/api"));
    post(QStringLiteral("abc"));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("HTTPS")));
    // Covers all three refusals, since the server's list is never cleared in this test.
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(actionCount(), 0);

    // The service's own address is the default.
    settings->removeObject(DefaultsKey::PastebinAPIAddress);
    // Only the address is worked out here; nothing is posted to it.
    EXPECT_EQ(client->postAddress().toString(),
              QString::fromLatin1(PasteServiceClient::kDefaultAddress));
}
