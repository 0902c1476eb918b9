// The environment the user started the program in, which the programs it
// starts get: the variables the program set for itself go back to the
// user's values, or away where the user had none, and everything else is
// as it is now. Checked in the programs started: detached (xdg-open,
// xdg-email, a program chosen to open a file), the application of a
// desktop entry, and the web helper.

#include "Tools.h"

#include "platform/applications/DesktopEntries.h"
#include "platform/core/UserEnvironment.h"
#include "platform/web/WebHelperClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A program that writes its environment down in `written`.
QString environmentWriter(const QString& folder, const QString& written)
{
    const QString path = folder + QStringLiteral("/writer");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write("#!/bin/sh\nenv > \"" + written.toUtf8() + ".tmp\" && mv \"" + written.toUtf8() +
                 ".tmp\" \"" + written.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The environment written down, a "NAME=VALUE" line each; empty when
// nothing was written in time.
QStringList writtenEnvironment(const QString& written)
{
    if (!waitFor([&] { return QFile::exists(written); }, 20000))
        return {};
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

} // namespace

TEST(UserEnvironmentTest, TheProgramsStartedGetTheUsersValuesOfTheProgramsOwnVariables)
{
    qputenv("TESSARINE_ENV_TEST_SET_BY_USER", "users");
    qunsetenv("TESSARINE_ENV_TEST_NOT_SET_BY_USER");
    UserEnvironment::setOwnVariable("TESSARINE_ENV_TEST_SET_BY_USER", "programs");
    UserEnvironment::setOwnVariable("TESSARINE_ENV_TEST_NOT_SET_BY_USER", "programs");
    // Set again, the user's value stays the one the program found.
    UserEnvironment::setOwnVariable("TESSARINE_ENV_TEST_SET_BY_USER", "programs again");
    qputenv("TESSARINE_ENV_TEST_SET_LATER", "now");
    EXPECT_EQ(qgetenv("TESSARINE_ENV_TEST_SET_BY_USER"), QByteArray("programs again"));
    EXPECT_EQ(qgetenv("TESSARINE_ENV_TEST_NOT_SET_BY_USER"), QByteArray("programs"));

    const QProcessEnvironment user = UserEnvironment::environment();
    EXPECT_EQ(user.value(QStringLiteral("TESSARINE_ENV_TEST_SET_BY_USER")),
              QStringLiteral("users"));
    EXPECT_FALSE(user.contains(QStringLiteral("TESSARINE_ENV_TEST_NOT_SET_BY_USER")));
    EXPECT_EQ(user.value(QStringLiteral("TESSARINE_ENV_TEST_SET_LATER")), QStringLiteral("now"));

    QTemporaryDir folder;
    const QString entry = folder.filePath(QStringLiteral("writer.desktop"));
    const QString opened = folder.filePath(QStringLiteral("opened.txt"));
    QFile(opened).open(QIODevice::WriteOnly);
    std::unique_ptr<WebHelperClient> helper;
    const struct {
        const char* what;
        std::function<bool(const QString& writer)> start;
    } starts[] = {
        {"started detached",
         [](const QString& writer) { return UserEnvironment::startDetached(writer, {}); }},
        {"the application of a desktop entry",
         [&](const QString& writer) {
             QFile desktop(entry);
             if (!desktop.open(QIODevice::WriteOnly | QIODevice::Truncate))
                 return false;
             desktop.write("[Desktop Entry]\nType=Application\nName=Writer\nExec=" +
                           writer.toUtf8() + " %f\n");
             desktop.close();
             ApplicationInfo application;
             application.name = QStringLiteral("writer");
             application.url = entry;
             return DesktopEntries::launch(application, {opened});
         }},
        {"the web helper",
         [&](const QString& writer) {
             helper = std::make_unique<WebHelperClient>(
                 WebHelperClient::Settings{writer, folder.path()});
             helper->showChatWindow({QStringLiteral("Tessarine AI"),
                                     QStringLiteral("https://chat.example.test/"), QString()});
             return true;
         }},
    };
    int round = 0;
    for (const auto& each : starts) {
        SCOPED_TRACE(each.what);
        const QString written = folder.filePath(QStringLiteral("environment-%1").arg(++round));
        ASSERT_TRUE(each.start(environmentWriter(folder.path(), written)));
        const QStringList environment = writtenEnvironment(written);
        ASSERT_FALSE(environment.isEmpty()) << "the program wrote nothing";
        QStringList ours = environment.filter(QStringLiteral("TESSARINE_ENV_TEST_"));
        ours.sort();
        EXPECT_EQ(ours.join(u' ').toStdString(),
                  "TESSARINE_ENV_TEST_SET_BY_USER=users TESSARINE_ENV_TEST_SET_LATER=now");
    }
}
