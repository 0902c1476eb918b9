#include "Tools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The program as it ships has the layers linked in, and a backend module
// takes what it uses of them from the program: each module, loaded into the
// program with every symbol bound at once, must find all of it. (Without a
// display the program then stops at once with its own message.)
TEST(ProgramModules, EveryModuleFindsWhatItTakesFromTheProgram)
{
    const QString program = builtProgram(QStringLiteral("Tessarine"));
    const QDir folder(QFileInfo(program).path() + QStringLiteral("/../lib/tessarine"));
    const QStringList modules =
        folder.entryList({QStringLiteral("tessarine-*.so")}, QDir::Files, QDir::Name);
    EXPECT_EQ(
        modules,
        QStringList({QStringLiteral("tessarine-archive.so"), QStringLiteral("tessarine-media.so"),
                     QStringLiteral("tessarine-pdf.so"), QStringLiteral("tessarine-postgres.so"),
                     QStringLiteral("tessarine-recognition.so"),
                     QStringLiteral("tessarine-speech.so")}));
    for (const QString& module : modules) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
        environment.insert(QStringLiteral("LD_PRELOAD"), folder.filePath(module));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(program, {});
        ASSERT_TRUE(run.waitForFinished(60000)) << module.toStdString();
        const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_EQ(run.exitCode(), 1) << module.toStdString() << ": " << errors.toStdString();
        EXPECT_FALSE(errors.contains(QLatin1String("symbol lookup error")))
            << module.toStdString() << ": " << errors.toStdString();
        EXPECT_TRUE(errors.contains(QLatin1String("DISPLAY is not set")))
            << module.toStdString() << ": " << errors.toStdString();
    }
}

} // namespace
