#include "sync/account/SyncCloudSettings.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/cloud/CloudService.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SyncCloudSettingsTest, ANewServerOrFolderIsANewAccount)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    CloudService service(SyncCloudSettings::configuration(settings), nullptr,
                         QStringLiteral("test.container"));
    // The embedded file in the data folder unless a folder is set.
    EXPECT_FALSE(service.configuration().usesServer());
    EXPECT_EQ(service.configuration().localFolder, SyncCloudSettings::defaultLocalFolder());
    EXPECT_TRUE(service.configuration().localFolder.endsWith(QLatin1String("/Tessarine/Cloud")));

    SyncCloudSettings follower(settings, service);
    int changes = 0;
    QObject::connect(&service, &CloudService::accountChanged, [&changes] { ++changes; });

    settings.setString(DefaultsKey::SyncServerAddress,
                       QStringLiteral(" postgresql://ann@db.example:5432/tessarine "));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(service.configuration().usesServer());
    EXPECT_EQ(service.configuration().serverAddress,
              QStringLiteral("postgresql://ann@db.example:5432/tessarine"));

    // A folder while a server is used: the place stays the server.
    settings.setString(DefaultsKey::SyncLocalFolder, folder.filePath(QStringLiteral("Shared")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(service.configuration().localFolder, folder.filePath(QStringLiteral("Shared")));
    // No server: the folder is the place.
    settings.removeObject(DefaultsKey::SyncServerAddress);
    EXPECT_EQ(changes, 2);
    settings.setString(DefaultsKey::SyncLocalFolder, folder.filePath(QStringLiteral("Other")));
    EXPECT_EQ(changes, 3);
    // The same value again, or another setting: no change of account.
    settings.setString(DefaultsKey::SyncLocalFolder, folder.filePath(QStringLiteral("Other")));
    settings.setBool(DefaultsKey::iCloudStatus, true);
    EXPECT_EQ(changes, 3);

    service.credentialsChanged();
    EXPECT_EQ(changes, 4);
}

} // namespace
