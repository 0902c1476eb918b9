// "Show Settings File" against a file manager on a private session bus: a
// recording org.freedesktop.FileManager1 service is asked to show the file
// by its URI; when the file manager refuses, the file's folder opens.

#include "PreferencesDesktop.h"
#include "TestSession.h"

#include "preferences/advanced/ResetAndLimitsActions.h"
#include "preferences/advanced/SettingsFileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The file manager's interface, recording each call. `refuse`: answers with
// an error, as a file manager does that can't show the item.
class RecordingFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    struct Call {
        QStringList uris;
        QString startupId;
    };
    QList<Call> calls;
    bool refuse = false;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        calls.append({uris, startupId});
        if (refuse)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show that"));
    }
    void ShowFolders(const QStringList&, const QString&) {}
    void ShowItemProperties(const QStringList&, const QString&) {}
};

namespace {

class SettingsFileRevealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(TestSession::instance().ensureSessionBus()); }

    void SetUp() override
    {
        // The service sits on a connection of its own, as another program's
        // would; the program's calls go out on the session connection.
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("file-manager")));
        ASSERT_TRUE(m_bus->isConnected());
        ASSERT_TRUE(m_bus->registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                          &fileManager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_bus->registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    void TearDown() override
    {
        m_bus->unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        m_bus->unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    }

    QString writeFile(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<plist/>");
        return path;
    }

    QTemporaryDir dir;
    RecordingFileManager fileManager;
    PreferencesDesktop desktop;

private:
    std::unique_ptr<QDBusConnection> m_bus;
};

} // namespace

TEST_F(SettingsFileRevealTest, TheFileManagerIsAskedForTheFilesUri)
{
    // The URI is percent-encoded: a file manager takes a space or a non-ASCII
    // letter in it for a broken address.
    struct Case {
        const char* relative;
        const char* uriTail;
    };
    const Case cases[] = {
        {"Tessarine/settings.plist", "/Tessarine/settings.plist"},
        {"My Settings/s\u00e9ttings #1.plist", "/My%20Settings/s%C3%A9ttings%20%231.plist"},
    };
    for (const Case& c : cases) {
        fileManager.calls.clear();
        const QString path = writeFile(QString::fromUtf8(c.relative));
        revealFileInFileManager(path, desktop.desktopApps);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls.isEmpty(); }, 10000))
            << c.relative;
        const QString expected = QStringLiteral("file://") +
                                 QString::fromUtf8(QUrl::toPercentEncoding(
                                     QFileInfo(dir.path()).absoluteFilePath(), "/")) +
                                 QString::fromUtf8(c.uriTail);
        ASSERT_EQ(fileManager.calls.size(), 1) << c.relative;
        EXPECT_EQ(fileManager.calls.front().uris, QStringList{expected}) << c.relative;
        EXPECT_EQ(fileManager.calls.front().startupId, QString()) << c.relative;
    }
    // The file manager answered: nothing else opens.
    QTest::qWait(100);
    EXPECT_TRUE(desktop.desktopApps.requests().isEmpty())
        << desktop.desktopApps.requests().join(",").toStdString();
}

TEST_F(SettingsFileRevealTest, TheAdvancedPanesButtonShowsTheSettingsFile)
{
    desktop.settings.setBool("WrittenNow", true);
    desktop.settings.synchronize();
    const QString settingsFile = desktop.settings.filePath();
    ASSERT_TRUE(QFile::exists(settingsFile));
    AdvancedPaneServices services{desktop.services()};
    ResetAndLimitsActions actions(services);
    actions.revealSettingsFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls.isEmpty(); }, 10000));
    EXPECT_EQ(fileManager.calls.front().uris,
              QStringList{QUrl::fromLocalFile(QFileInfo(settingsFile).absoluteFilePath())
                              .toString(QUrl::FullyEncoded)});
}

TEST_F(SettingsFileRevealTest, ARefusingFileManagerLeavesTheFolderToOpen)
{
    fileManager.refuse = true;
    const QString path = writeFile(QStringLiteral("Tessarine/settings.plist"));
    revealFileInFileManager(path, desktop.desktopApps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.desktopApps.requests().isEmpty(); }, 10000));
    EXPECT_EQ(fileManager.calls.size(), 1);
    EXPECT_EQ(desktop.desktopApps.requests(),
              QStringList{"url " + QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString()});
}

#include "SettingsFileRevealTest.moc"
