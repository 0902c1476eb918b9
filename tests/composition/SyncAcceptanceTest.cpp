// Sync between two machines of one user, as the user meets it: two running
// programs, each on its own display, home, bus and keyring, with sync on and
// one PostgreSQL server on loopback. Copies made on A show in B's tray menu;
// a move and a deletion chosen in A's clip action menu reach B's store (the
// menus read and worked through the accessibility bus); a clip found with
// B's tray menu filter and deleted while A is not running is gone from A
// after its start.

#include "AccessibleWidgets.h"
#include "ClipboardOwner.h"
#include "KeyringDaemon.h"
#include "PostgresCluster.h"
#include "ProgramFiles.h"
#include "ProgramSeat.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/Clip.h"
#include "store/persistence/StoreDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One of the two machines: a seat of the test session, its keyring and its
// running program.
struct Machine : ProgramSeat {
    KeyringDaemon keyring;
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
    for (const Clip& clip : storedClips(setName))
        texts << clip.clipText;
    return texts;
}

QString storeFile()
{
    return StoreDatabase::defaultStoreFolder() + QLatin1Char('/') + StoreDatabase::storeFileName();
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

// The texts of the clip rows of the machine's showing menus, as the
// accessibility bus names them ("0. harbour lantern"), their numbers left
// off.
QStringList menuRowTexts(const Machine& machine)
{
    machine.use();
    QStringList texts;
    for (const QString& line : AccessibleWidgets(*machine.app).menus()) {
        const QString name = line.section(QStringLiteral(" | "), 1, 1);
        const qsizetype dot = name.indexOf(QLatin1String(". "));
        if (line.startsWith(QLatin1String("menu item | ")) && dot > 0)
            texts << name.mid(dot + 2);
    }
    return texts;
}

// Chooses the item so named in the machine's showing menus through its
// action (an item with a submenu opens it); false when it never showed.
bool chooseMenuItem(const Machine& machine, const QString& name)
{
    machine.use();
    const AccessibleWidgets widgets(*machine.app);
    const QString role = QStringLiteral("menu item");
    QString item;
    if (!waitFor([&] { return !(item = widgets.describe(role, name)).isEmpty(); }, 20000))
        return false;
    const bool submenu =
        item.section(QStringLiteral(" | "), 2, 2).contains(QLatin1String("expandable"));
    return widgets.act(role, name, submenu ? QStringLiteral("ShowMenu") : QStringLiteral("Press"));
}

class SyncAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite()
    {
        // The menus are read and worked through the accessibility bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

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
            machine->stop();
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

    // Opens the tray menu, then clip 0's action menu, and chooses the items
    // of `path` in turn.
    static void clipZeroAction(Machine& machine, const QStringList& path)
    {
        machine.use();
        ASSERT_TRUE(machine.app->openStatusMenu()) << machine.name.toStdString();
        for (const QString& item : QStringList{QStringLiteral("Clip 0 Actions")} + path)
            ASSERT_TRUE(chooseMenuItem(machine, item))
                << machine.name.toStdString() << ": no item " << item.toStdString();
    }

    // Opens the tray menu, types `query` into its filter, opens the action
    // menu of the one clip row left (it must read `text`) and chooses the
    // items of `path` in turn.
    static void filteredRowAction(Machine& machine, const QString& query, const QString& text,
                                  const QStringList& path)
    {
        machine.use();
        ASSERT_TRUE(machine.app->openStatusMenu()) << machine.name.toStdString();
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), query});
        QStringList rows;
        ASSERT_TRUE(
            waitFor([&] { return (rows = menuRowTexts(machine)) == QStringList{text}; }, 20000))
            << machine.name.toStdString() << "'s filtered menu reads "
            << rows.join(u'|').toStdString();
        QString row;
        for (const QString& line : AccessibleWidgets(*machine.app).menus()) {
            const QString name = line.section(QStringLiteral(" | "), 1, 1);
            if (line.startsWith(QLatin1String("menu item | ")) &&
                name.endsWith(QLatin1String(". ") + text))
                row = name;
        }
        ASSERT_FALSE(row.isEmpty());
        ASSERT_TRUE(AccessibleWidgets(*machine.app)
                        .act(QStringLiteral("menu item"), row, QStringLiteral("ShowMenu")))
            << row.toStdString();
        for (const QString& item : path)
            ASSERT_TRUE(chooseMenuItem(machine, item))
                << machine.name.toStdString() << ": no item " << item.toStdString();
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
    QStringList seen;
    EXPECT_TRUE(waitFor(
        [&] {
            seen = menuRowTexts(b);
            for (const QString& text : copies)
                if (!seen.contains(text))
                    return false;
            return true;
        },
        20000))
        << "B's tray menu reads: " << seen.join(u'|').toStdString();
    b.use();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    // The newest moves to Favorites from A's clip action menu.
    ASSERT_NO_FATAL_FAILURE(
        clipZeroAction(a, {QStringLiteral("Move To Clip Set"), QStringLiteral("Favorites")}));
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

    // A stops; on B the oldest is found with the tray menu's filter and
    // deleted from its row's action menu, as a user does; it leaves the
    // server.
    a.use();
    ASSERT_TRUE(a.app->terminate());
    ASSERT_NO_FATAL_FAILURE(
        filteredRowAction(b, QStringLiteral("harbour"), copies[0], {QStringLiteral("Delete")}));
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

namespace {

// A machine that syncs through a folder is pointed at the PostgreSQL server
// in its Sync pane while it runs: from then on its clips go to the server,
// all of them (the server had none), and after a restart none is lost.
TEST_F(SyncAcceptanceTest, SwitchingFromAFolderToAServerUploadsEverythingAndLosesNothing)
{
    const QString history(ClipSetName::History);
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QTemporaryDir folder;
    a.use();
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::iCloudStatus), 1);
    settings.insert(QString(DefaultsKey::SyncLocalFolder),
                    folder.filePath(QStringLiteral("Cloud")));
    // The set-up named the server; this machine starts on the folder alone.
    settings.insert(QString(DefaultsKey::SyncServerAddress), QString());
    writeSettings(settings);
    ASSERT_NO_FATAL_FAILURE(start(a));
    const QStringList copies{QStringLiteral("harbour lantern"), QStringLiteral("copper meadow"),
                             QStringLiteral("violet quarry")};
    for (const QString& text : copies) {
        a.use();
        ClipboardOwner owner(text);
        ASSERT_TRUE(owner.owned()) << text.toStdString();
        ASSERT_TRUE(waitFor([&] { return textsOf(history).value(0) == text; }, 10000));
    }
    // Synced through the folder: none of it is on the server.
    ASSERT_TRUE(waitFor(
        [&] { return QFileInfo::exists(folder.filePath(QStringLiteral("Cloud/Cloud.sqlite"))); },
        10000));
    // (-1: nothing has made the account's records on the server yet.)
    EXPECT_LE(serverRecords(QStringLiteral("Clip")), 0);

    // The Sync pane's address field names the server.
    ASSERT_TRUE(a.app->openStatusMenu());
    // "Preferences..." is the last item but one of the first item's submenu.
    for (const char* key : {"Down", "Right", "Up", "Up", "Return"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    AccessibleWidgets widgets(*a.app);
    ASSERT_TRUE(
        waitFor([&] { return widgets.dump().contains("Tessarine Preferences - "); }, 20000));
    ASSERT_TRUE(widgets.click("page tab", "Sync"));
    ASSERT_TRUE(widgets.click("text", "Address:"));
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", server.uri(role)});
    xdotool({"key", "Return"});

    // At once, without a restart: everything goes up, and a new copy too.
    EXPECT_TRUE(waitFor([&] { return serverRecords(QStringLiteral("Clip")) == 3; }, 30000))
        << serverRecords(QStringLiteral("Clip"));
    {
        a.use();
        ClipboardOwner owner(QStringLiteral("amber signal"));
        ASSERT_TRUE(owner.owned());
        ASSERT_TRUE(waitFor([&] { return textsOf(history).size() == 4; }, 10000));
    }
    EXPECT_TRUE(waitFor([&] { return serverRecords(QStringLiteral("Clip")) == 4; }, 20000))
        << serverRecords(QStringLiteral("Clip"));
    EXPECT_TRUE(waitFor([&] { return widgets.dump().contains("Sync is running."); }, 20000));

    // After a restart (a fetch of the whole server) nothing is lost.
    a.use();
    ASSERT_TRUE(a.app->terminate());
    ASSERT_NO_FATAL_FAILURE(start(a));
    a.use();
    int kept = 4;
    EXPECT_FALSE(waitFor([&] { return (kept = int(textsOf(history).size())) != 4; }, 6000)) << kept;
    EXPECT_EQ(serverRecords(QStringLiteral("Clip")), 4);
    EXPECT_EQ(serverRecords(QStringLiteral("Clipset")), 2);
    EXPECT_TRUE(a.app->terminate());
    EXPECT_EQ(textsOf(history).size(), 4);
    EXPECT_EQ(integrityOfStore(), QStringLiteral("ok"));
}

} // namespace
