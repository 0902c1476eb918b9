// This test program is built away from the build's module folder: none of
// the backend modules can be found, and the program's own interfaces must
// fail with the reason instead of working or crashing.

#include "platform/html/HtmlParser.h"
#include "platform/modules/BackendModule.h"
#include "platform/qrcode/QrEncoder.h"
#include "platform/secrets/ModuleSecretStore.h"
#include "platform/spelling/SpellDictionaries.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList g_warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

struct Case {
    const char* module;
    // Uses of the interface: why each failed (empty for one that did not).
    std::function<QStringList()> use;
};

const Case kCases[] = {
    {"secrets",
     [] {
         ModuleSecretStore keyring;
         const SecretKey key{QStringLiteral("sync"), QStringLiteral("db:5432"),
                             QStringLiteral("ann")};
         const SecretStore::Lookup found = keyring.lookup(key);
         const QString stored = keyring.store(key, QStringLiteral("x"), QStringLiteral("s3cret"));
         return QStringList{found.secret ? QString() : found.error, stored, keyring.remove(key)};
     }},
    {"spelling",
     [] {
         QString problem;
         if (SpellDictionaries::open(QStringLiteral("/usr/share/hunspell/en_US"), &problem))
             return QStringList{QString()};
         return QStringList{problem};
     }},
    {"qrcode", [] { return QStringList{QrEncoder::encode("https://example.org").error}; }},
    {"html", [] { return QStringList{HtmlParser::parse("<title>A page</title>").error}; }},
};

TEST(MissingModules, EachInterfaceFailsWithTheReasonSaidOnceOnTheConsole)
{
    for (const QString& folder : BackendModule::folders()) {
        for (const Case& c : kCases) {
            const QString file =
                QDir(folder).filePath(QStringLiteral("tessarine-%1.so").arg(c.module));
            if (QFileInfo::exists(file))
                GTEST_SKIP() << "the modules are installed: " << file.toStdString();
        }
    }
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    for (const Case& c : kCases) {
        g_warnings.clear();
        const QString module = QString::fromLatin1(c.module);
        // Asked twice: the same reason both times, said on the console once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (const QString& reason : c.use()) {
                EXPECT_FALSE(reason.contains(QLatin1String("s3cret")));
                EXPECT_TRUE(
                    reason.contains(QStringLiteral("the %1 module is not installed").arg(module)))
                    << c.module << ": " << reason.toStdString();
                EXPECT_TRUE(reason.contains(BackendModule::folders().first()))
                    << c.module << ": " << reason.toStdString();
            }
        }
        EXPECT_EQ(g_warnings.size(), 1) << c.module << ": " << g_warnings.join(u'\n').toStdString();
        EXPECT_TRUE(g_warnings.value(0).startsWith(
            QStringLiteral("The %1 module is not installed").arg(module)))
            << g_warnings.value(0).toStdString();
    }
    qInstallMessageHandler(previous);
}

} // namespace
