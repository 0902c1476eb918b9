// "Open With" against the desktop's real application list: desktop entries
// installed for this session's user, found through GIO as `gio mime` finds
// them, and a test application that receives the clip.
#include "StoreServices.h"
#include "TestSession.h"
#include "Tools.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "menus/actions/ClipMenuActions.h"
#include "platform/applications/X11DesktopApplications.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The `applications` folder under the user's data home is where desktop entries of a single user
// are looked up.
QString applicationsDir()
{
    return TestSession::instance().dataHome() + QStringLiteral("/applications");
}

QString receivedLog()
{
    return TestSession::instance().root() + QStringLiteral("/received.log");
}

// The function returns `void` because a fatal gtest assertion needs that. A failed open leaves
// only this function; the caller carries on.
void writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    file.setPermissions(permissions);
}

// The desktop-entry ids `gio mime` lists for a type, and its default.
struct GioMime {
    QStringList registered;
    QString defaultId;
};

// Reads the tool's printed text. The default's id follows the colon on its own line, and
// registered ids are indented by a tab under their heading. The headings are matched in English,
// so the tool has to run with English messages.
GioMime gioMime(const QString& type)
{
    const ToolResult result = runTool(QStringLiteral("gio"), {QStringLiteral("mime"), type});
    GioMime mime;
    bool inRegistered = false;
    for (const QString& line : QString::fromUtf8(result.out).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Default application"))) {
            mime.defaultId = line.section(QLatin1Char(':'), 1).trimmed();
        } else if (line.startsWith(QLatin1String("Registered applications"))) {
            inRegistered = true;
        } else if (!line.startsWith(QLatin1Char('\t'))) {
            // A line without a tab ends the list. Otherwise the indented ids under the next
            // heading, the recommended applications, would be added as well.
            inRegistered = false;
        } else if (inRegistered) {
            mime.registered << line.trimmed();
        }
    }
    return mime;
}

// The settings and alerts come from the store's test services (no store is
// opened); the applications are the desktop's real ones.
class OpenWithX11Test : public ::testing::Test, protected StoreServices {
public:
    StoreGuiUpdates guiUpdates{storeEvents};
    // Runs once, before the first test object and its `desktop` member are made, so the entries
    // are already installed when the application list is first used. They stay for the whole
    // suite.
    static void SetUpTestSuite()
    {
        QDir().mkpath(applicationsDir());
        // The test application notes each file it is given with its content.
        const QString receiver = TestSession::instance().root() + QStringLiteral("/receive-clip");
        // The script appends one line for each file: its own name, a tab, then the path. The
        // owner's execute permission is needed for it to be launched.
        writeFile(receiver,
                  "#!/bin/sh\nfor f in \"$@\"; do printf '%s\\t%s\\n' \"$(basename \"$0\")\" "
                  "\"$f\" >> '" +
                      receivedLog().toUtf8() + "'; done\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QList<std::pair<const char*, const char*>> entries{
            {"tessarine-test-notes", "Test Notes"},
            {"tessarine-test-reader", "Test Reader"},
            {"tessarine-test-ledger", "Test Ledger & Co"},
        };
        // `%F` stands for the paths of the files to open. All entries run the same script, so the
        // log tells which file was handed over, not which entry was launched.
        for (const auto& [id, name] : entries)
            writeFile(applicationsDir() + QStringLiteral("/%1.desktop").arg(QLatin1String(id)),
                      "[Desktop Entry]\nType=Application\nName=" + QByteArray(name) +
                          "\nExec=" + receiver.toUtf8() + " %F\nMimeType=text/plain;image/png;\n",
                      QFile::ReadOwner | QFile::WriteOwner);
        // Rebuilds the cache that maps types to desktop entries. GIO looks there, so without this
        // step the new entries might not be found for `text/plain`.
        runTool(QStringLiteral("update-desktop-database"), {applicationsDir()});
    }

protected:
    void SetUp() override
    {
        // `received()` takes the first log it can read, so one left by an earlier test would be
        // mistaken for this test's result.
        QFile::remove(receivedLog());
        ASSERT_TRUE(settingsFolder.isValid());
        openSettings(settingsFolder.filePath(QStringLiteral("s.plist")));
        folders = std::make_unique<AppFolders>(AppFolders::standardRoots());
        files = std::make_unique<TemporaryFiles>(*folders);
        sampleText =
            files->writeTempTextFile(QStringLiteral("This is tessarine app from Corvalstone."));
        // `settings` is dereferenced here, so `openSettings` has to come first. In the same way
        // `folders` is made before `files`, which is built on it.
        services = std::make_unique<ClipMenuActionServices>(
            ClipMenuActionServices{*settings, guiUpdates, *alert, desktop});
        services->temporaryFiles = files.get();
        // A sample file for the menu to work with. The tests expect the clip's own text in the
        // application, not this sentence.
        services->openWithTextPath = [this] { return sampleText; };
        services->openWithImagePath = [] { return QString(); };
    }

    void TearDown() override
    {
        files->removeAll();
        // Released before `closeAll`, because the services were built on the settings.
        services.reset();
        closeAll();
    }

    // Builds the action menu for a text clip and returns its "Open With" submenu, or null if there
    // is none. The caller's `menu` must outlive the use of the result.
    QMenu* openWithMenu(QMenu& menu, const QString& text)
    {
        auto* actions = new ClipMenuActions(*services, &menu);
        actions->clipCategory = QStringLiteral("Text");
        actions->clipDict = ClipDictionary{{QString(ClipboardType::String), text.toUtf8()}};
        actions->buildActionMenu(&menu);
        // The menu is never popped up, so the signal that opening it would send is emitted by
        // hand. Processing events afterwards lets work queued by it finish before the items are
        // searched.
        Q_EMIT menu.aboutToShow();
        QCoreApplication::processEvents();
        for (QAction* action : menu.actions()) {
            // The item's text is turned back into its title before comparing, since an ampersand
            // has a special meaning in menu texts.
            if (action->menu() && titleOfMenuText(action->text()) == ActionTitle::OpenWith)
                return action->menu();
        }
        return nullptr;
    }

    // The file the test application was given, read back.
    QByteArray received()
    {
        QByteArray content;
        // The application is a separate process, so its log turns up some time after the click.
        // The log is opened afresh on each try until both it and the file it names can be read;
        // after 15 seconds the content stays empty.
        waitFor(
            [&] {
                QFile log(receivedLog());
                if (!log.open(QIODevice::ReadOnly))
                    return false;
                const QString line = QString::fromUtf8(log.readAll()).trimmed();
                // Everything after the first tab is the path. This relies on the log holding a
                // single line, which one clip opened once gives.
                QFile file(line.section(QLatin1Char('\t'), 1));
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                content = file.readAll();
                return true;
            },
            15000);
        return content;
    }

    QTemporaryDir settingsFolder;
    X11DesktopApplications desktop;
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> files;
    std::unique_ptr<ClipMenuActionServices> services;
    QString sampleText;
};

} // namespace

TEST_F(OpenWithX11Test, ListsWhatGioListsForTextAndOpensTheClipInTheChosenApplication)
{
    // The expected list comes from the system itself, so other installed applications don't upset
    // the test. The assertion below makes sure that the suite's own entries were registered at
    // all.
    const GioMime mime = gioMime(QStringLiteral("text/plain"));
    ASSERT_TRUE(mime.registered.contains(QStringLiteral("tessarine-test-reader.desktop")))
        << mime.registered.join(QLatin1Char(' ')).toStdString();

    QMenu menu;
    QMenu* list = openWithMenu(menu, QStringLiteral("Ünïcode & lines\nsecond line\n"));
    ASSERT_TRUE(list);
    QStringList ids;
    QStringList titles;
    for (QAction* action : list->actions()) {
        // Leaves out separators and the closing "Other" item, so that only applications are
        // compared.
        if (action->objectName() == QLatin1String("openWith")) {
            ids << action->data().toString();
            titles << titleOfMenuText(action->text());
        }
    }
    // Compares the order as well as the members.
    EXPECT_EQ(ids, mime.registered);
    EXPECT_TRUE(titles.contains(QStringLiteral("Test Ledger & Co")));
    EXPECT_EQ(titleOfMenuText(list->actions().last()->text()), QString(MenuTitle::Other));

    QAction* reader = nullptr;
    for (QAction* action : list->actions()) {
        if (action->data().toString() == QLatin1String("tessarine-test-reader.desktop"))
            reader = action;
    }
    ASSERT_TRUE(reader);
    // Found by the desktop id in its data, not by its title, and launched as a click would do it.
    reader->trigger();
    EXPECT_EQ(received(), QStringLiteral("Ünïcode & lines\nsecond line\n").toUtf8());
    // The settings file is new for each test, so one use gives exactly 1.
    EXPECT_EQ(settings->integerForKey(StatsKey::ActionUsedCount), 1);
}

TEST_F(OpenWithX11Test, AlwaysOpenWithMakesTheChosenApplicationTheRealDefault)
{
    const std::optional<ApplicationInfo> notes =
        desktop.application(QStringLiteral("tessarine-test-notes.desktop"));
    ASSERT_TRUE(notes);
    // Stands in for the dialog and answers at once with the notes application. The `true` asks for
    // it to be used from now on, which the check of the default below depends on.
    services->dialogs.chooseApplication = [&] {
        return std::optional<OtherAppDialog::Choice>(OtherAppDialog::Choice{*notes, true});
    };
    QMenu menu;
    QMenu* list = openWithMenu(menu, QStringLiteral("default me"));
    ASSERT_TRUE(list);
    // The last item is "Other", which asks for an application through the function set above.
    list->actions().last()->trigger();
    EXPECT_EQ(received(), QByteArray("default me"));
    // Asked of `gio` in a process of its own, so the choice must have reached the desktop's
    // settings and not just this program's memory.
    EXPECT_EQ(gioMime(QStringLiteral("text/plain")).defaultId,
              QStringLiteral("tessarine-test-notes.desktop"));

    // The list made next shows it as the default, with a separator after it.
    QMenu again;
    list = openWithMenu(again, QStringLiteral("x"));
    ASSERT_TRUE(list);
    for (int i = 0; i < list->actions().size(); ++i) {
        QAction* action = list->actions().at(i);
        if (action->data().toString() == QLatin1String("tessarine-test-notes.desktop")) {
            // Guards the access to the next item: `at(i + 1)` needs an item after this one.
            ASSERT_LT(i + 1, list->actions().size());
            EXPECT_TRUE(list->actions().at(i + 1)->isSeparator());
        }
    }
}
