// Sync between two machines of one user, as the user meets it: two running
// programs, each on its own display, home, bus and keyring, with sync on and
// one PostgreSQL server on loopback. Copies made on A show in B's tray menu;
// a move and a deletion chosen in A's clip action menu reach B's store; a
// clip deleted on B while A is not running is gone from A after its start.

#include "ClipboardOwner.h"
#include "KeyringDaemon.h"
#include "PostgresCluster.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/ClipsDB.h"
#include "store/persistence/CoreDataStack.h"

#include <QColorSpace>
#include <QImage>
#include <QUuid>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One of the two machines: a seat of the test session, its keyring and its
// running program.
struct Machine {
    QString name;
    int seat = 0;
    KeyringDaemon keyring;
    std::unique_ptr<TessarineProcess> app;

    // Makes this machine's seat the one the checks and tools reach.
    void use() const { TestSession::instance().useSeat(seat); }
};

// Puts the sync password into the seat's keyring, where the program looks
// it up: service "sync", the server's host:port, the role.
bool storePassword(const QString& server, const QString& role, const QString& password,
                   QString* error)
{
    static const QString script = QStringLiteral(
        "import sys, gi\n"
        "gi.require_version('Secret', '1')\n"
        "from gi.repository import Secret\n"
        "T = Secret.SchemaAttributeType.STRING\n"
        "schema = Secret.Schema.new('com.corvalstone.Tessarine.Password',\n"
        "                           Secret.SchemaFlags.NONE,\n"
        "                           {'service': T, 'server': T, 'user': T})\n"
        "ok = Secret.password_store_sync(schema, {'service': 'sync', 'server': sys.argv[1],\n"
        "                                'user': sys.argv[2]}, Secret.COLLECTION_DEFAULT,\n"
        "                                'Tessarine sync', sys.stdin.read(), None)\n"
        "sys.exit(0 if ok else 1)\n");
    const ToolResult stored =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, server, role},
                password.toUtf8(), 30000);
    if (stored.exitCode != 0)
        *error = QString::fromUtf8(stored.err);
    return stored.exitCode == 0;
}

// The texts of the clips of a set in the current seat's store.
QStringList textsOf(const QString& setName)
{
    QStringList texts;
    for (const ClipsDB& clip : storedClips(setName))
        texts << clip.clipText;
    return texts;
}

QString storeFile()
{
    return CoreDataStack::defaultStoreFolder() + QLatin1Char('/') + CoreDataStack::storeFileName();
}

// "ok" when SQLite finds the current seat's store sound.
QString integrityOfStore()
{
    sqlite3* db = nullptr;
    QString answer = QStringLiteral("not opened");
    if (sqlite3_open_v2(storeFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            answer =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

// A word tesseract read in one of the program's windows, where it is on
// the screen.
struct ReadWord {
    QString text;
    QPoint centre;
};

// The words tesseract reads in the program's showing windows (its open
// menus), enlarged; the screenshot of the whole screen is kept as `shot`.
QList<ReadWord> readWindows(const Machine& machine, const QString& shot)
{
    machine.use();
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    const QImage screen(shot);
    constexpr int scale = 3;
    QList<ReadWord> words;
    for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(machine.app->pid())) {
        const QString file = shot + QStringLiteral(".part.png");
        QImage part = screen.copy(window.geometry);
        // The screenshot's colour profile is for colour pictures.
        part.setColorSpace(QColorSpace());
        part.convertToFormat(QImage::Format_Grayscale8)
            .scaled(window.geometry.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(file);
        // One thread: tesseract's waiting threads spin, which on a busy
        // machine makes it many times slower.
        qputenv("OMP_THREAD_LIMIT", "1");
        const ToolResult read =
            runTool(QStringLiteral("tesseract"),
                    {file, QStringLiteral("stdout"), QStringLiteral("tsv")}, {}, 60000);
        qunsetenv("OMP_THREAD_LIMIT");
        // level page block paragraph line word left top width height
        // confidence text
        for (const QString& line : QString::fromUtf8(read.out).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 12 || fields[0] != QLatin1String("5") ||
                fields[11].trimmed().isEmpty())
                continue;
            const QRect box(fields[6].toInt(), fields[7].toInt(), fields[8].toInt(),
                            fields[9].toInt());
            words.append({fields[11].trimmed(), window.geometry.topLeft() + box.center() / scale});
        }
    }
    return words;
}

// The text of the program's open menus, in lower case.
QString readMenus(const Machine& machine, const QString& shot)
{
    QStringList texts;
    for (const ReadWord& word : readWindows(machine, shot))
        texts << word.text;
    return texts.join(u' ').toLower();
}

// Clicks the menu item with that word once it shows; false when it never
// did.
bool clickMenuWord(const Machine& machine, const QString& word)
{
    const QString shot = TestSession::instance().root() + QStringLiteral("/menus.png");
    return waitFor(
        [&] {
            for (const ReadWord& read : readWindows(machine, shot)) {
                if (read.text == word) {
                    xdotool({QStringLiteral("mousemove"), QString::number(read.centre.x()),
                             QString::number(read.centre.y()), QStringLiteral("click"),
                             QStringLiteral("1")});
                    return true;
                }
            }
            return false;
        },
        20000);
}

class SyncAcceptanceTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QString error;
        ASSERT_TRUE(server.start(&error)) << qPrintable(error);
        const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        role = server.roleName(QStringLiteral("sync_user"));
        ASSERT_TRUE(server.createRole(role, password, &error)) << qPrintable(error);
        a.name = QStringLiteral("A");
        a.seat = 0;
        b.name = QStringLiteral("B");
        b.seat = 1;
        TestSession& session = TestSession::instance();
        for (Machine* machine : {&a, &b}) {
            machine->use();
            ASSERT_TRUE(session.startX11()) << machine->name.toStdString();
            ASSERT_TRUE(session.startTrayHost()) << machine->name.toStdString();
            forgetEverything();
            ASSERT_TRUE(machine->keyring.start(&error)) << qPrintable(error);
            ASSERT_TRUE(storePassword(QStringLiteral("127.0.0.1:%1").arg(server.port()), role,
                                      password, &error))
                << qPrintable(error);
            QVariantMap settings = returningUser();
            settings.insert(QString(DefaultsKey::iCloudStatus), 1);
            settings.insert(QString(DefaultsKey::SyncServerAddress), server.uri(role));
            writeSettings(settings);
        }
        a.use();
    }

    void TearDown() override
    {
        for (Machine* machine : {&a, &b}) {
            machine->use();
            if (machine->app && machine->app->isRunning())
                machine->app->terminate();
            machine->app.reset();
            machine->keyring.stop();
        }
        a.use();
        server.stop();
    }

    static void start(Machine& machine)
    {
        machine.use();
        machine.app = std::make_unique<TessarineProcess>();
        ASSERT_NO_FATAL_FAILURE(launch(*machine.app)) << machine.name.toStdString();
    }

    // The number of records of that type on the server.
    int serverRecords(const QString& type) const
    {
        QStringList rows;
        QString error;
        if (!server.execAsAdmin(
                QStringLiteral("SELECT count(*) FROM %1.cloud_records WHERE type = '%2'")
                    .arg(role, type),
                &error, &rows))
            return -1;
        return rows.value(0).toInt();
    }

    // Opens the tray menu, then clip 0's action menu, and clicks the items
    // of `path` (a word of each) in turn.
    static void clipZeroAction(Machine& machine, const QStringList& path)
    {
        machine.use();
        ASSERT_TRUE(machine.app->openStatusMenu()) << machine.name.toStdString();
        for (const QString& word : QStringList{QStringLiteral("Actions")} + path)
            ASSERT_TRUE(clickMenuWord(machine, word))
                << machine.name.toStdString() << ": no item " << word.toStdString();
    }

    PostgresCluster server;
    QString role;
    Machine a;
    Machine b;
};

TEST_F(SyncAcceptanceTest, CopiesMovesAndDeletionsReachTheOtherMachine)
{
    const QString history(ClipSetName::History);
    const QString favorites(ClipSetName::Favorites);
    // A starts first and makes the account's sets; B joins them.
    ASSERT_NO_FATAL_FAILURE(start(a));
    ASSERT_TRUE(waitFor([&] { return serverRecords(QStringLiteral("Clipset")) == 2; }, 30000))
        << serverRecords(QStringLiteral("Clipset"));
    ASSERT_NO_FATAL_FAILURE(start(b));

    // Three copies on A, oldest first.
    const QStringList copies{QStringLiteral("harbour lantern"), QStringLiteral("copper meadow"),
                             QStringLiteral("violet quarry")};
    for (const QString& text : copies) {
        a.use();
        ClipboardOwner owner(text);
        ASSERT_TRUE(owner.owned()) << text.toStdString();
        ASSERT_TRUE(waitFor([&] { return textsOf(history).value(0) == text; }, 10000))
            << "A did not keep " << text.toStdString() << ": "
            << textsOf(history).join(u'|').toStdString() << " of " << storedClips(history).size()
            << " in " << storedSetNames().join(u'|').toStdString();
    }
    const QStringList newestFirst{copies[2], copies[1], copies[0]};
    b.use();
    ASSERT_TRUE(waitFor([&] { return textsOf(history) == newestFirst; }, 20000))
        << "B's History: " << textsOf(history).join(u'|').toStdString();

    // B's tray menu shows them.
    ASSERT_TRUE(b.app->openStatusMenu());
    const QString shot = TestSession::instance().root() + QStringLiteral("/b-tray-menu.png");
    QString seen;
    EXPECT_TRUE(waitFor(
        [&] {
            seen = readMenus(b, shot);
            for (const QString& text : copies)
                if (!seen.contains(text))
                    return false;
            return true;
        },
        20000))
        << "B's tray menu reads: " << seen.toStdString();
    b.use();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    // The newest moves to Favorites from A's clip action menu.
    ASSERT_NO_FATAL_FAILURE(
        clipZeroAction(a, {QStringLiteral("Move"), QStringLiteral("Favorites")}));
    a.use();
    ASSERT_TRUE(waitFor([&] { return textsOf(favorites) == QStringList{copies[2]}; }, 10000))
        << "A's Favorites: " << textsOf(favorites).join(u'|').toStdString();
    b.use();
    EXPECT_TRUE(waitFor(
        [&] {
            return textsOf(favorites) == QStringList{copies[2]} &&
                   textsOf(history) == QStringList{copies[1], copies[0]};
        },
        20000))
        << "B's Favorites: " << textsOf(favorites).join(u'|').toStdString()
        << "; History: " << textsOf(history).join(u'|').toStdString();

    // The next deleted from A's clip action menu.
    ASSERT_NO_FATAL_FAILURE(clipZeroAction(a, {QStringLiteral("Delete")}));
    a.use();
    ASSERT_TRUE(waitFor([&] { return textsOf(history) == QStringList{copies[0]}; }, 10000))
        << "A's History: " << textsOf(history).join(u'|').toStdString();
    b.use();
    EXPECT_TRUE(waitFor([&] { return textsOf(history) == QStringList{copies[0]}; }, 20000))
        << "B's History: " << textsOf(history).join(u'|').toStdString();

    // A stops; the oldest is deleted on B, and leaves the server.
    a.use();
    ASSERT_TRUE(a.app->terminate());
    ASSERT_NO_FATAL_FAILURE(clipZeroAction(b, {QStringLiteral("Delete")}));
    b.use();
    ASSERT_TRUE(waitFor([&] { return textsOf(history).isEmpty(); }, 10000))
        << "B's History: " << textsOf(history).join(u'|').toStdString();
    ASSERT_TRUE(waitFor([&] { return serverRecords(QStringLiteral("Clip")) == 1; }, 20000))
        << serverRecords(QStringLiteral("Clip"));

    // A's next start takes the deletion; nothing is doubled.
    a.use();
    EXPECT_EQ(textsOf(history), QStringList{copies[0]});
    ASSERT_NO_FATAL_FAILURE(start(a));
    a.use();
    EXPECT_TRUE(waitFor([&] { return textsOf(history).isEmpty(); }, 20000))
        << "A's History: " << textsOf(history).join(u'|').toStdString();
    EXPECT_EQ(textsOf(favorites), QStringList{copies[2]});

    // Both stores end sound, with History and Favorites once each.
    for (Machine* machine : {&a, &b}) {
        machine->use();
        EXPECT_TRUE(machine->app->terminate()) << machine->name.toStdString();
        QStringList sets = storedSetNames();
        sets.sort();
        EXPECT_EQ(sets, (QStringList{favorites, history})) << machine->name.toStdString();
        EXPECT_EQ(integrityOfStore(), QStringLiteral("ok")) << machine->name.toStdString();
    }
    EXPECT_EQ(serverRecords(QStringLiteral("Clipset")), 2);
    EXPECT_EQ(serverRecords(QStringLiteral("Clip")), 1);
}

} // namespace

namespace {

// Two machines that start on an empty account at once each make History
// and Favorites; the account ends with one of each, and so does each store.
TEST_F(SyncAcceptanceTest, MachinesStartedTogetherKeepOneHistoryAndOneFavorites)
{
    const QString history(ClipSetName::History);
    const QString favorites(ClipSetName::Favorites);
    for (Machine* machine : {&a, &b}) {
        machine->use();
        machine->app = std::make_unique<TessarineProcess>();
        ASSERT_TRUE(machine->app->start()) << machine->name.toStdString();
    }
    for (Machine* machine : {&a, &b}) {
        machine->use();
        ASSERT_FALSE(machine->app->waitForTrayIcon().isEmpty()) << machine->name.toStdString();
    }
    const QString text = QStringLiteral("amber signal");
    a.use();
    {
        ClipboardOwner owner(text);
        ASSERT_TRUE(owner.owned());
        ASSERT_TRUE(waitFor([&] { return textsOf(history).value(0) == text; }, 10000));
    }
    b.use();
    EXPECT_TRUE(waitFor([&] { return textsOf(history) == QStringList{text}; }, 20000))
        << "B's History: " << textsOf(history).join(u'|').toStdString();
    EXPECT_TRUE(waitFor([&] { return serverRecords(QStringLiteral("Clipset")) == 2; }, 20000))
        << serverRecords(QStringLiteral("Clipset"));
    for (Machine* machine : {&a, &b}) {
        machine->use();
        EXPECT_TRUE(machine->app->terminate()) << machine->name.toStdString();
        QStringList sets = storedSetNames();
        sets.sort();
        EXPECT_EQ(sets, (QStringList{favorites, history})) << machine->name.toStdString();
        EXPECT_EQ(textsOf(history), QStringList{text}) << machine->name.toStdString();
    }
}

} // namespace
