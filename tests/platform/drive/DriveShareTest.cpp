/*
 * Tests two places to share files from, a local folder and a WebDAV server, through the same
 * steps: store a file, publish a link to it, remove it. The local tests look at the folder on
 * disk. The WebDAV tests run against a real nginx started for each test, fetch the published links
 * over HTTP and list what remains on the server. Faults that nginx does not readily produce come
 * from a stub with a fixed answer, and the rules for settings and link signatures are checked
 * without a server. In both places a failed or cancelled upload must leave nothing behind.
 */
#include "DriveTestSupport.h"
#include "NginxShareServer.h"

#include "platform/drive/LocalFolderDrive.h"
#include "platform/drive/WebDavDrive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("sharer");
// The space makes sure that the password reaches the server unchanged.
const QString kPassword = QStringLiteral("pass word");
const QString kSecret = QStringLiteral("link-secret-42");

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// --- The local folder ---

TEST(LocalFolderDriveTest, StoresPublishesAsItsOwnFileUrlAndRemovesWithItsFolder)
{
    QTemporaryDir dir;
    // Neither of the two nested folders exists yet, and the drive must count as available all the
    // same.
    LocalFolderDrive drive(dir.filePath(QStringLiteral("Drive/Documents")));
    ASSERT_TRUE(drive.isAvailable());
    const QString source = writeFile(dir, QStringLiteral("a.zip"), "zipped");
    QList<int> progress;
    // The braces hold two callbacks, progress and cancel. An empty one is allowed and here means
    // that the copy is not cancelled.
    const auto stored =
        drive.storeFile(source, QStringLiteral("2026-01-01_10.00.00-ab"),
                        QStringLiteral("a b é.zip"), {[&](int p) { progress << p; }, {}});
    ASSERT_TRUE(stored.isValid()) << qPrintable(stored.error);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(drive.holdsStoredFile(stored.fileUrl));
    const auto link = drive.publishLink(stored.fileUrl, QDateTime::currentDateTime().addDays(1));
    ASSERT_TRUE(link.isValid());
    // A local file needs no separate link: publishing returns its own file address, whatever
    // expiry is asked for.
    EXPECT_EQ(link.link, stored.fileUrl);
    EXPECT_EQ(link.link.scheme(), QStringLiteral("file"));

    // Removal answers with an error sentence, so an empty string means success.
    EXPECT_EQ(drive.removeStoredFile(stored.fileUrl), QString());
    EXPECT_FALSE(QFileInfo::exists(stored.fileUrl.toLocalFile()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(stored.fileUrl.toLocalFile()).absolutePath()));
    // Gone already: no error.
    EXPECT_EQ(drive.removeStoredFile(stored.fileUrl), QString());
}

TEST(LocalFolderDriveTest, CancelledCopyLeavesNothing)
{
    QTemporaryDir dir;
    LocalFolderDrive drive(dir.filePath(QStringLiteral("Drive")));
    // At 3 MiB the copy asks about cancelling more than once: the first question is answered no (1
    // > 1 is false), the second yes, so the copy stops partway.
    const QString source = writeFile(dir, QStringLiteral("big.zip"), QByteArray(3 << 20, 'x'));
    int blocks = 0;
    const auto stored = drive.storeFile(source, QStringLiteral("f"), QStringLiteral("big.zip"),
                                        {{}, [&] { return ++blocks > 1; }});
    EXPECT_FALSE(stored.isValid());
    EXPECT_TRUE(QDir(drive.folder()).isEmpty());
}

TEST(LocalFolderDriveTest, NamesThatLeaveTheFolderAndFilesOutsideAreRefused)
{
    QTemporaryDir dir;
    LocalFolderDrive drive(dir.filePath(QStringLiteral("Drive")));
    const QString source = writeFile(dir, QStringLiteral("a.zip"), "x");
    // Three ways to miss a folder of the share's own: a folder that is the parent, a name that
    // climbs out of its folder, and an empty folder name, which would put the file directly in the
    // drive's folder.
    for (const auto& [folder, name] :
         {std::pair{"..", "a.zip"}, {"f", "../a.zip"}, {"", "a.zip"}}) {
        EXPECT_FALSE(
            drive.storeFile(source, QString::fromUtf8(folder), QString::fromUtf8(name)).isValid())
            << folder << " " << name;
    }
    // The source is a real file beside the drive's folder. Removing it must give an error and
    // leave it in place, or the drive could delete files it never stored.
    EXPECT_FALSE(drive.holdsStoredFile(QUrl::fromLocalFile(source)));
    EXPECT_NE(drive.removeStoredFile(QUrl::fromLocalFile(source)), QString());
    EXPECT_TRUE(QFileInfo::exists(source));
}

// --- WebDAV on nginx ---

class WebDavDriveTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can rely on
    // a started server.
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")))
            GTEST_SKIP() << "nginx is not installed";
        QString error;
        ASSERT_TRUE(server.start(kUser, kPassword, kSecret, &error)) << qPrintable(error);
    }

    // The files are uploaded to one address and the links lead to another. The secret must be the
    // one nginx was started with, or it would refuse the signed links.
    WebDavDrive::Settings settings() const
    {
        return {QUrl(server.davAddress()), QUrl(server.publicAddress()), kUser, kPassword, kSecret};
    }

    NginxShareServer server;
    QTemporaryDir dir;
};

TEST_F(WebDavDriveTest, StoredFileIsServedByItsLinkUntilItExpiresThenRemoved)
{
    WebDavDrive drive(settings());
    ASSERT_TRUE(drive.isAvailable());
    const QByteArray content(300000, 'z');
    const QString source = writeFile(dir, QStringLiteral("src.zip"), content);

    // Names the server must take as they are.
    for (const QString& name : {QStringLiteral("plain.zip"), QStringLiteral("with space.zip"),
                                QStringLiteral("Grüße 日本.zip"), QStringLiteral("line\nbreak.zip"),
                                QStringLiteral("odd %25 #?&+.zip")}) {
        SCOPED_TRACE(name.toStdString());
        QList<int> progress;
        const auto stored = drive.storeFile(source, QStringLiteral("share-1"), name,
                                            {[&](int p) { progress << p; }, {}});
        ASSERT_TRUE(stored.isValid()) << qPrintable(stored.error);
        EXPECT_EQ(progress.last(), 100);
        EXPECT_TRUE(drive.holdsStoredFile(stored.fileUrl));

        const auto link =
            drive.publishLink(stored.fileUrl, QDateTime::currentDateTime().addDays(3));
        ASSERT_TRUE(link.isValid()) << qPrintable(link.error);
        EXPECT_TRUE(link.link.toString().startsWith(server.publicAddress() + "share-1/"));
        QByteArray body;
        // Getting the same bytes back shows that upload and link agree on how the name is escaped.
        // A literal %25 in a name, for instance, has to travel as %2525, or the server would look
        // for a different file.
        EXPECT_EQ(fetch(link.link, &body), 200);
        EXPECT_EQ(body, content);

        // The server itself refuses an expired or altered link.
        const auto expired =
            drive.publishLink(stored.fileUrl, QDateTime::currentDateTime().addSecs(-5));
        // The signature is right but the time has passed, which nginx answers with 410. An altered
        // expiry no longer fits the signature and gives 403 below.
        EXPECT_EQ(fetch(expired.link), 410);
        QUrl altered = link.link;
        QUrlQuery query(altered);
        // Adding alone would leave the old value in place beside the new one. The new time, over
        // eleven days ahead, is an attempt to stretch a link made for three.
        query.removeQueryItem(QStringLiteral("expires"));
        query.addQueryItem(QStringLiteral("expires"),
                           QString::number(QDateTime::currentSecsSinceEpoch() + 999999));
        altered.setQuery(query);
        EXPECT_EQ(fetch(altered), 403);

        EXPECT_EQ(drive.removeStoredFile(stored.fileUrl), QString());
        // The signature still holds, so the 404 shows that the file itself is gone.
        EXPECT_EQ(fetch(link.link), 404);
    }
    // The share's folder went with its last file.
    EXPECT_EQ(server.storedEntries(), QStringList());
}

TEST_F(WebDavDriveTest, FolderStaysWhileAnotherFileIsInIt)
{
    WebDavDrive drive(settings());
    const QString source = writeFile(dir, QStringLiteral("src.zip"), "x");
    const auto first = drive.storeFile(source, QStringLiteral("f"), QStringLiteral("a.zip"));
    const auto second = drive.storeFile(source, QStringLiteral("f"), QStringLiteral("b.zip"));
    ASSERT_TRUE(first.isValid() && second.isValid());
    EXPECT_EQ(drive.removeStoredFile(first.fileUrl), QString());
    // The folder and the second file remain: removing a file takes its folder along only when that
    // was the last one in it.
    EXPECT_EQ(server.storedEntries(), QStringList({"f", "f/b.zip"}));
}

TEST_F(WebDavDriveTest, WrongPasswordIsRefusedAndLeavesNothing)
{
    WebDavDrive::Settings wrong = settings();
    // The other settings stay correct, so the refusal can come from the password alone.
    wrong.password = QStringLiteral("nope");
    WebDavDrive drive(wrong);
    const QString source = writeFile(dir, QStringLiteral("src.zip"), "x");
    const auto stored = drive.storeFile(source, QStringLiteral("f"), QStringLiteral("a.zip"));
    EXPECT_FALSE(stored.isValid());
    EXPECT_EQ(stored.error, QStringLiteral("The share server refused the user name or password."));
    EXPECT_EQ(server.storedEntries(), QStringList());
}

TEST_F(WebDavDriveTest, CancelledUploadLeavesNothing)
{
    WebDavDrive drive(settings());
    // At 40 MiB the upload is still running when the first progress report comes; that report sets
    // the flag that the cancel callback returns, so the cancel falls in the middle of the
    // transfer.
    const QString source = writeFile(dir, QStringLiteral("big.zip"), QByteArray(40 << 20, 'q'));
    bool started = false;
    const auto stored = drive.storeFile(source, QStringLiteral("f"), QStringLiteral("big.zip"),
                                        {[&](int) { started = true; }, [&] { return started; }});
    EXPECT_FALSE(stored.isValid());
    EXPECT_EQ(server.storedEntries(), QStringList());
}

TEST(WebDavDriveAnswersTest, ServerFaultsBecomeOneSentence)
{
    // Status 0 stands for a server that gives no answer at all. The 401 sentence is the same one
    // that the real nginx test expects for a wrong password.
    struct Case {
        int status;
        QString error;
    };
    const Case cases[] = {
        {507, QString::fromUtf8(DriveShare::kOutOfSpace)},
        {401, QStringLiteral("The share server refused the user name or password.")},
        {500, QStringLiteral("The share server answered 500.")},
        {0, QStringLiteral("The share server did not answer.")},
    };
    QTemporaryDir dir;
    const QString source = writeFile(dir, QStringLiteral("src.zip"), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FixedAnswerServer stub(c.status);
        WebDavDrive::Settings settings{QUrl(stub.address()), QUrl(stub.address()), kUser, kPassword,
                                       kSecret};
        // Set before the drive is made from these settings; it keeps the row without an answer
        // from waiting long.
        settings.stallSeconds = 1;
        WebDavDrive drive(settings);
        const auto stored = drive.storeFile(source, QStringLiteral("f"), QStringLiteral("a.zip"));
        EXPECT_FALSE(stored.isValid());
        EXPECT_EQ(stored.error, c.error);
    }
}

TEST(WebDavDriveSettingsTest, PlainHttpOnlyToThisComputerAndEverySecretNeeded)
{
    const QUrl links(QStringLiteral("https://files.example/s/"));
    struct Case {
        const char* server;
        const char* user;
        const char* password;
        const char* secret;
        bool usable;
    };
    const Case cases[] = {
        {"https://files.example/dav/", "u", "p", "s", true},
        {"http://127.0.0.1:8080/dav/", "u", "p", "s", true},
        {"http://localhost/dav/", "u", "p", "s", true},
        {"http://[::1]:81/dav/", "u", "p", "s", true},
        {"http://files.example/dav/", "u", "p", "s", false},
        {"ftp://files.example/dav/", "u", "p", "s", false},
        {"", "u", "p", "s", false},
        {"https://files.example/dav/", "", "p", "s", false},
        {"https://files.example/dav/", "u", "", "s", false},
        {"https://files.example/dav/", "u", "p", "", false},
    };
    for (const Case& c : cases) {
        const WebDavDrive::Settings settings{
            QUrl(QString::fromUtf8(c.server)), links, QString::fromUtf8(c.user),
            QString::fromUtf8(c.password), QString::fromUtf8(c.secret)};
        // problemOf() describes what is wrong, so an empty text means that the settings can be
        // used.
        EXPECT_EQ(WebDavDrive::problemOf(settings).isEmpty(), c.usable) << c.server << c.user;
    }
}

// Pins the exact text that is hashed: expiry, path, a space, then the secret. The 16 bytes of MD5
// give 24 base64 characters, of which the two padding signs are dropped, leaving 22. Any change in
// order or alphabet would make nginx refuse the links.
TEST(WebDavDriveSettingsTest, SignatureIsNginxsSecureLinkMd5)
{
    // echo -n '2147483647/s/f/a.zip secret' | openssl md5 -binary | base64 | tr +/ -_ | tr -d =
    EXPECT_EQ(
        WebDavDrive::signature(2147483647, QStringLiteral("/s/f/a.zip"), QStringLiteral("secret")),
        QByteArray("5ZWXd75d9Hz7eOfwdWPD0w"));
}

} // namespace
