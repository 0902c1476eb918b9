/*
 * Takes the sharing window from an item on disk to a finished link, and checks what is left in the
 * drive, the clips, the settings and the temporary folder. share() makes a window, starts it on an
 * item and waits for its finished signal; the window packs the item, stores the zip through
 * SteppedDrive and publishes the link. useDrive() chooses the drive underneath, a local folder at
 * first and a WebDAV server in the second fixture, and must be called before newWindow(), because
 * a window is bound to the wrapper of that moment. Results gather in copied, ended and barValues,
 * of which share() clears only ended.
 */
#include "../../platform/drive/DriveTestSupport.h"
#include "ConsoleCapture.h"
#include "NginxShareServer.h"
#include "StoreServices.h"
#include "Tools.h"

#include "app/sharing/FileSharingWindow.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/drive/LocalFolderDrive.h"
#include "platform/drive/WebDavDrive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

using State = FileSharingWindow::State;

// A drive that lets the test act at the start of each step.
class SteppedDrive : public DriveShare {
public:
    // Keeps a reference and owns nothing, so the inner drive must outlive the wrapper.
    explicit SteppedDrive(DriveShare& inner) : m_inner(inner) {}
    // The hooks run on whatever thread the window uses for the step, not necessarily the test's
    // own. An empty hook is skipped.
    std::function<void()> beforeStore;
    std::function<void()> beforeLink;

    bool isAvailable() const override { return m_inner.isAvailable(); }
    StoredFile storeFile(const QString& source, const QString& folder, const QString& name,
                         const Transfer& transfer) override
    {
        // The hook finishes before the inner drive is asked, so a cancel made in it is in place
        // before the copy starts.
        if (beforeStore)
            beforeStore();
        return m_inner.storeFile(source, folder, name, transfer);
    }
    Link publishLink(const QUrl& stored, const QDateTime& expires) override
    {
        // By now the file is stored but has no link, which is the moment when a cancel has a copy
        // to take back.
        if (beforeLink)
            beforeLink();
        return m_inner.publishLink(stored, expires);
    }
    bool holdsStoredFile(const QUrl& stored) const override
    {
        return m_inner.holdsStoredFile(stored);
    }
    QString removeStoredFile(const QUrl& stored) override
    {
        return m_inner.removeStoredFile(stored);
    }

private:
    DriveShare& m_inner;
};

class FileSharingWindowTest : public ::testing::Test, protected StoreServices {
protected:
    // The settings come first, since the expiry needs them. useDrive() comes after the expiry has
    // been made, because it hands the drive to it.
    void SetUp() override
    {
        openSettings(dir.filePath(QStringLiteral("settings.plist")));
        storeFolder = dir.filePath(QStringLiteral("store"));
        openStore();
        driveFolder = dir.filePath(QStringLiteral("Drive/Documents"));
        local = std::make_unique<LocalFolderDrive>(driveFolder);
        expiry = std::make_unique<SharedLinkExpiry>(*settings, driveFolder);
        useDrive(*local);
        // The window is given this path as its temporary folder, so it has to exist before a share
        // starts.
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    }

    void useDrive(DriveShare& drive)
    {
        // Replaces the old wrapper and with it any hooks that were set. A window made earlier
        // would keep a reference to the destroyed one.
        stepped = std::make_unique<SteppedDrive>(drive);
        // The expiry gets the drive itself, so what it removes does not pass through the wrapper.
        expiry->setDrive(&drive);
    }

    FileSharingWindow* newWindow()
    {
        // The window refers to the fixture's settings, store and drive wrapper, so it must not be
        // used after they are gone. The copy callback takes the clipboard's place and notes each
        // link in copied.
        auto* window =
            new FileSharingWindow(FileSharingServices{*settings,
                                                      *store,
                                                      *stepped,
                                                      expiry.get(),
                                                      dir.filePath(QStringLiteral("tmp")),
                                                      [this](const QUrl& link) { copied << link; },
                                                      {}});
        // The window is also the context object, so the connection ends with it. Connected before
        // the share starts, so no end state or bar value is missed.
        QObject::connect(window, &FileSharingWindow::finished, window,
                         [this](State state) { ended << state; });
        QObject::connect(window->findChild<QProgressBar*>(), &QProgressBar::valueChanged, window,
                         [this](int value) { barValues << value; });
        return window;
    }

    // Shares the item and waits for the window's end.
    State share(const QString& path, FileSharingWindow** kept = nullptr)
    {
        // Emptied first, since the wait below would otherwise end at once on the state of an
        // earlier share.
        ended.clear();
        FileSharingWindow* window = newWindow();
        window->show();
        window->shareFile(path);
        // A caller that passes kept gets the window still open, to look at its texts, and has to
        // close it; otherwise it is closed here.
        if (kept)
            *kept = window;
        waitFor([&] { return !ended.isEmpty(); }, 60000);
        if (!kept)
            window->close();
        // If no end came within 60 seconds the answer is idle, which matches neither done nor
        // failed, so the caller's assertion fails.
        return ended.isEmpty() ? State::idle : ended.first();
    }

    // Makes a folder of small files that differ in length and letter: file 0 holds 1000 times "a",
    // file 2 holds 1002 times "c". The letters start again after 26 files.
    QString makeFolder(const QString& name, int files)
    {
        const QString path = dir.filePath(QStringLiteral("items/") + name);
        QDir().mkpath(path);
        for (int i = 0; i < files; ++i) {
            QFile file(path + QStringLiteral("/file %1.txt").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(1000 + i, char('a' + i % 26)));
        }
        return path;
    }

    QVariantList entries() const { return settings->arrayForKey(DefaultsKey::QzSharedLink); }

    // Looks exactly one level down and gives names such as "sub/Same.zip". A file lying directly
    // in the drive folder would not be listed.
    QStringList driveFiles() const
    {
        QStringList files;
        QDir root(driveFolder);
        for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(root.filePath(sub)).entryList(QDir::Files))
                files << sub + QLatin1Char('/') + file;
        return files;
    }

    QTemporaryDir dir;
    QString driveFolder;
    // Declared before the wrapper and the expiry that refer to it, so it is destroyed after them.
    std::unique_ptr<LocalFolderDrive> local;
    std::unique_ptr<SteppedDrive> stepped;
    std::unique_ptr<SharedLinkExpiry> expiry;
    QList<QUrl> copied;
    QList<State> ended;
    QList<int> barValues;
};

// The heading's first word, whole, is red; the rest keeps the label's colour.
TEST_F(FileSharingWindowTest, TheHeadingsFirstWordIsRed)
{
    // This window is never shown or closed, so the test owns it and deletes it itself.
    std::unique_ptr<FileSharingWindow> window(newWindow());
    auto* title = window->findChild<QLabel*>(QStringLiteral("titleLabel"));
    ASSERT_TRUE(title);
    // The label's text is parsed as rich text and judged by its runs, so the test does not depend
    // on how the markup is written.
    QTextDocument shown;
    shown.setHtml(title->text());
    EXPECT_EQ(shown.toPlainText(), QString::fromUtf8(FileSharingWindow::kTitleText));
    QString red;
    QString other;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            // A run counts as red only if it sets a foreground of its own and that is this very
            // colour. All other runs go to the second string, so no text is lost from the
            // comparison.
            const QColor colour = fragment.charFormat().foreground().color();
            (fragment.charFormat().hasProperty(QTextFormat::ForegroundBrush) &&
                     colour == QColor(0xff, 0x3b, 0x30)
                 ? red
                 : other) += fragment.text();
        }
    }
    EXPECT_EQ(red, QStringLiteral("Share"));
    EXPECT_EQ(other, QStringLiteral(" with a Cloud Link"));
}

TEST_F(FileSharingWindowTest, ArchiveNamesDropOnlyTheLastExtension)
{
    QTemporaryDir items;
    // This folder must really exist: its dot is part of a folder's name and stays, whereas
    // "a.tar.gz", which is no folder on disk, loses its last part.
    QDir().mkpath(items.filePath(QStringLiteral("Photos.2024")));
    EXPECT_EQ(FileSharingWindow::archiveName(QStringLiteral("/x/report.pdf")), "report.zip");
    EXPECT_EQ(FileSharingWindow::archiveName(QStringLiteral("/x/a.tar.gz")), "a.tar.zip");
    EXPECT_EQ(FileSharingWindow::archiveName(QStringLiteral("/x/Photos")), "Photos.zip");
    EXPECT_EQ(FileSharingWindow::archiveName(items.filePath(QStringLiteral("Photos.2024"))),
              "Photos.2024.zip");
}

TEST_F(FileSharingWindowTest, LinkBecomesNewestClipClipboardTextAndOneListedEntry)
{
    const QString item = makeFolder(QStringLiteral("Holiday é"), 5);
    FileSharingWindow* window = nullptr;
    ASSERT_EQ(share(item, &window), State::done);

    EXPECT_EQ(window->statusText(), QString::fromUtf8(FileSharingWindow::kDoneText));
    EXPECT_TRUE(window->statusText().startsWith(
        QStringLiteral("The file\u2019s Cloud link is now in Clip 0.\n")))
        << window->statusText().toStdString();
    EXPECT_FALSE(window->isProgressVisible());
    EXPECT_TRUE(window->cancelButton()->isHidden());
    EXPECT_FALSE(window->doneButton()->isHidden());
    // The bar walked up by 2 to 30 at most, never went back, ended at 100.
    ASSERT_FALSE(barValues.isEmpty());
    // 100 must be the last value, 30 must have been reached on the way, and equal neighbours are
    // allowed by the sort check.
    EXPECT_EQ(barValues.last(), 100);
    EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end()));
    EXPECT_TRUE(barValues.contains(30));

    ASSERT_EQ(copied.size(), 1);
    const QString link = copied.first().toString(QUrl::FullyEncoded);
    // Clip 0 is the newest, so the link has to be the first text of the history, in its fully
    // encoded form.
    EXPECT_EQ(textsOf(QStringLiteral("History")).value(0), link);
    const QStringList files = driveFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("/Holiday é.zip")));
    // The link of the local folder is the copy's own file:// URL.
    EXPECT_EQ(copied.first(), QUrl::fromLocalFile(driveFolder + u'/' + files.first()));

    const QVariantList list = entries();
    ASSERT_EQ(list.size(), 1);
    const QVariantMap entry = list.first().toMap();
    EXPECT_EQ(QUrl(entry.value(QStringLiteral("URL")).toString()), copied.first());
    // No limit is set in this test, so the default of 3 days applies: 259200 seconds from now,
    // with a minute's room for the time the share took.
    const qint64 life = QDateTime::currentDateTime().secsTo(
        entry.value(QStringLiteral("ExpirationDate")).toDateTime());
    EXPECT_NEAR(double(life), 3 * 86400.0, 60.0);

    const QList<ZipEntry> zipped = zipEntries(copied.first().toLocalFile());
    // Five files give six entries, one more than there are files, just as four give five in the
    // server test.
    EXPECT_EQ(zipped.size(), 6);
    // Nothing stays in the private temporary folder.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("tmp"))).isEmpty());
    // Done closes the window, with nothing on the console.
    ConsoleCapture console;
    // The pointer turns null if closing deletes the window, so the wait accepts a hidden window
    // and a deleted one alike.
    QPointer<FileSharingWindow> closing(window);
    window->doneButton()->click();
    EXPECT_TRUE(waitFor([&] { return !closing || !closing->isVisible(); }));
    EXPECT_EQ(console.lines(), QStringList());
}

// The result closes on Ctrl+W and on Escape, as the program's other windows
// do, not only by Done.
TEST_F(FileSharingWindowTest, TheResultClosesOnCtrlWAndOnEscape)
{
    const QString item = makeFolder(QStringLiteral("Keys"), 1);
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        FileSharingWindow* window = nullptr;
        ASSERT_EQ(share(item, &window), State::done);
        QPointer<FileSharingWindow> shown(window);
        window->activateWindow();
        // The key is sent to the focus widget, which may be null until the window is active, so
        // the focus must be on Done first.
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == window->doneButton(); }))
            << "the keyboard is not on Done";
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        // Waits for the window to be deleted, not only hidden; this is stricter than the check on
        // the Done button above.
        EXPECT_TRUE(waitFor([&] { return !shown; }));
        // Only after a failed close: removes the window so that it cannot hold the focus in the
        // next round.
        if (shown)
            delete window;
    }
}

TEST_F(FileSharingWindowTest, SecondShareOfOneNameKeepsTheFirstCopy)
{
    const QString item = makeFolder(QStringLiteral("Same"), 1);
    ASSERT_EQ(share(item), State::done);
    ASSERT_EQ(share(item), State::done);
    ASSERT_EQ(copied.size(), 2);
    // The zip has the same name both times, so the second share must get a place of its own. Each
    // copy then has its own entry and its own scheduled removal.
    EXPECT_NE(copied[0], copied[1]);
    EXPECT_TRUE(QFileInfo::exists(copied[0].toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(copied[1].toLocalFile()));
    EXPECT_EQ(entries().size(), 2);
    EXPECT_EQ(expiry->scheduledActivities().size(), 2);
}

TEST_F(FileSharingWindowTest, ShareLinkLimitIsTheLinksLifeInDays)
{
    // Each pair is the stored limit and the days expected from it. A limit of 0 counts as none and
    // gives the default of 3 days, as does the removed value below; 7 gives 604800 seconds.
    for (const auto& [days, expected] : {std::pair{7, 7}, {1, 1}, {0, 3}}) {
        settings->setObject(DefaultsKey::ShareLinkLimit, days);
        EXPECT_EQ(FileSharingWindow::linkLifetimeSeconds(*settings), expected * 86400LL);
    }
    settings->removeObject(DefaultsKey::ShareLinkLimit);
    EXPECT_EQ(FileSharingWindow::linkLifetimeSeconds(*settings), 3 * 86400LL);

    // The same limit followed through a whole share, into the date written to the entry.
    settings->setObject(DefaultsKey::ShareLinkLimit, 10);
    ASSERT_EQ(share(makeFolder(QStringLiteral("Ten"), 1)), State::done);
    const QDateTime expires =
        entries().first().toMap().value(QStringLiteral("ExpirationDate")).toDateTime();
    EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(expires)), 10 * 86400.0, 60.0);
}

TEST_F(FileSharingWindowTest, CancelAtAnyStepRemovesTheCopyAndMakesNoLink)
{
    const QString item = makeFolder(QStringLiteral("Cancelled"), 3);
    enum class At { archiving, storing, linking };
    for (At at : {At::archiving, At::storing, At::linking}) {
        SCOPED_TRACE(int(at));
        FileSharingWindow* window = newWindow();
        // Called from a drive hook on the worker, this blocks until the window's thread has run
        // cancelSharing(), so the step cannot go on before the cancel has been taken in. Called on
        // the window's own thread it would wait for itself for ever.
        auto cancel = [window] {
            QMetaObject::invokeMethod(window, &FileSharingWindow::cancelSharing,
                                      Qt::BlockingQueuedConnection);
        };
        // Both hooks are set anew in each round, to the cancel or to nothing, so none keeps the
        // pointer to the window of the round before.
        stepped->beforeStore = at == At::storing ? std::function<void()>(cancel) : nullptr;
        stepped->beforeLink = at == At::linking ? std::function<void()>(cancel) : nullptr;
        ended.clear();
        window->show();
        window->shareFile(item);
        // Called directly, as this is already the window's thread. No events have been handled
        // since shareFile() returned, so the share cannot have finished yet.
        if (at == At::archiving)
            window->cancelSharing();
        ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }, 30000));
        EXPECT_EQ(ended.first(), State::cancelled);
        EXPECT_EQ(window->statusText(), QStringLiteral("Canceled file sharing."));
        EXPECT_FALSE(window->doneButton()->isHidden());
        window->close();
    }
    // Checked once for all three rounds, so a copy or a link left by any one of them shows here.
    // The linking round is the hardest, since its file had already been stored.
    EXPECT_TRUE(driveFiles().isEmpty());
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(textsOf(QStringLiteral("History")).contains(QStringLiteral(".zip")));
}

TEST_F(FileSharingWindowTest, UnreadableItemFailsWithTheArchiveText)
{
    const QString item = makeFolder(QStringLiteral("WithSocket"), 1);
    // A listening local socket is a file system entry that cannot be packed like a plain file. It
    // lives to the end of the test, so it is there for the whole share.
    QLocalServer socket;
    ASSERT_TRUE(socket.listen(item + QStringLiteral("/sock")));
    FileSharingWindow* window = nullptr;
    ASSERT_EQ(share(item, &window), State::failed);
    // Only the beginning is compared, since the reason that follows it is not fixed here.
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Error archiving. ")));
    EXPECT_FALSE(window->isProgressVisible());
    EXPECT_TRUE(driveFiles().isEmpty());
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_TRUE(entries().isEmpty());
    window->close();
}

// --- Through the share server ---

class FileSharingServerTest : public FileSharingWindowTest {
protected:
    void SetUp() override
    {
        // Must run first: it makes the settings, the store and the expiry that useDrive() works
        // with. It also chooses the local folder, which the last line here replaces.
        FileSharingWindowTest::SetUp();
        // Skipping in SetUp() leaves out the test body as well, so a machine without nginx reports
        // these tests as skipped, not failed.
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")))
            GTEST_SKIP() << "nginx is not installed";
        QString error;
        ASSERT_TRUE(
            server.start(QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("sec"), &error))
            << qPrintable(error);
        // The user, password and link secret must be the ones the server was started with, or
        // uploads and links would be refused.
        dav = std::make_unique<WebDavDrive>(WebDavDrive::Settings{
            QUrl(server.davAddress()), QUrl(server.publicAddress()), QStringLiteral("u"),
            QStringLiteral("pw"), QStringLiteral("sec")});
        useDrive(*dav);
    }

    // Declared before the drive that talks to it, so the server is still there when the drive is
    // destroyed.
    NginxShareServer server;
    std::unique_ptr<WebDavDrive> dav;
};

TEST_F(FileSharingServerTest, LinkServesTheZipUntilTheCopyExpires)
{
    const QString item = makeFolder(QStringLiteral("Report files"), 4);
    ASSERT_EQ(share(item), State::done);
    ASSERT_EQ(copied.size(), 1);
    const QUrl link = copied.first();
    // Two addresses are in play: the link given out lies under the public one, while the listed
    // entry checked further down lies under the WebDAV one, where the copy can be deleted.
    EXPECT_TRUE(link.toString().startsWith(server.publicAddress()));
    EXPECT_EQ(textsOf(QStringLiteral("History")).value(0), link.toString(QUrl::FullyEncoded));

    QByteArray zip;
    ASSERT_EQ(fetch(link, &zip), 200);
    const QString fetched = dir.filePath(QStringLiteral("fetched.zip"));
    QFile out(fetched);
    out.open(QIODevice::WriteOnly);
    out.write(zip);
    out.close();
    EXPECT_EQ(zipEntries(fetched).size(), 5);

    // The entry names the copy on the server, not the link.
    const QVariantList list = entries();
    ASSERT_EQ(list.size(), 1);
    const QUrl copy(list.first().toMap().value(QStringLiteral("URL")).toString());
    EXPECT_TRUE(copy.toString().startsWith(server.davAddress()));

    // Expiry removes the copy on the server and the entry.
    bool finished = false;
    // The flag is read right after the call without waiting, so the removal must have finished and
    // reported by the time deleteSharedFile() returns.
    expiry->deleteSharedFile(copy, [&](const QString&) { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(server.storedEntries(), QStringList());
    // The very link that gave 200 before must now give 404, so the removal is seen from the
    // reader's side too.
    EXPECT_EQ(fetch(link), 404);
}

TEST_F(FileSharingServerTest, ServerFaultsShowTheirTextAndLeaveNothing)
{
    const QString item = makeFolder(QStringLiteral("Refused"), 1);
    struct Case {
        int status;
        QString text;
    };
    // Each row gives the stub's status and the whole text expected in the window. In the row with
    // 0 the share has to end with the text for a server that did not answer.
    const Case cases[] = {
        {507, QString::fromUtf8(DriveShare::kOutOfSpace)},
        {401, QStringLiteral("Error. The share server refused the user name or password.")},
        {0, QStringLiteral("Error. The share server did not answer.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FixedAnswerServer stub(c.status);
        // Inside the loop this name hides the fixture's nginx server; the storedEntries() check
        // after the loop means the fixture's again.
        WebDavDrive::Settings server{QUrl(stub.address()), QUrl(stub.address()),
                                     QStringLiteral("u"), QStringLiteral("pw"),
                                     QStringLiteral("sec")};
        // Keeps the row without an answer short, as the drive should give up on a silent server
        // after about a second.
        server.stallSeconds = 1;
        WebDavDrive failing(server);
        // Must come before share(), so that the new window is bound to this row's failing drive.
        useDrive(failing);
        FileSharingWindow* window = nullptr;
        ASSERT_EQ(share(item, &window), State::failed);
        EXPECT_EQ(window->statusText(), c.text);
        window->close();
    }
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(server.storedEntries(), QStringList());
}

} // namespace
