#include "Tools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The shared libraries an ELF file names as needed.
QStringList neededLibraries(const QString& file)
{
    const ToolResult dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
    QStringList needed;
    for (const QByteArray& line : dynamic.out.split('\n')) {
        const int start = line.indexOf("(NEEDED)");
        const int open = line.indexOf('[');
        if (start >= 0 && open > start)
            needed.append(QString::fromUtf8(line.mid(open + 1, line.lastIndexOf(']') - open - 1)));
    }
    return needed;
}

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
        QStringList({QStringLiteral("tessarine-archive.so"), QStringLiteral("tessarine-html.so"),
                     QStringLiteral("tessarine-media.so"), QStringLiteral("tessarine-pdf.so"),
                     QStringLiteral("tessarine-postgres.so"), QStringLiteral("tessarine-qrcode.so"),
                     QStringLiteral("tessarine-recognition.so"),
                     QStringLiteral("tessarine-secrets.so"), QStringLiteral("tessarine-speech.so"),
                     QStringLiteral("tessarine-spelling.so")}));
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

// A module's own libraries are loaded with the module, never with the
// program: of the libraries a module needs, the program itself needs only
// those every part of it shares (Qt, the C and C++ runtimes, and GLib and
// GIO, which the program uses for desktop entries).
TEST(ProgramModules, TheProgramLinksNoneOfTheModulesOwnLibraries)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "a sanitized program links what its instrumented code touches";
    const QString program = builtProgram(QStringLiteral("Tessarine"));
    const QStringList programNeeds = neededLibraries(program);
    ASSERT_TRUE(programNeeds.contains(QStringLiteral("libQt6Core.so.6")))
        << programNeeds.join(u' ').toStdString();
    const QRegularExpression shared(QStringLiteral(
        "^(libQt6\\w+|libstdc\\+\\+|libgcc_s|libc|libm|libglib-2\\.0|libgio-2\\.0)\\.so"));
    const QDir folder(QFileInfo(program).path() + QStringLiteral("/../lib/tessarine"));
    const QStringList modules =
        folder.entryList({QStringLiteral("tessarine-*.so")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(modules.isEmpty());
    for (const QString& module : modules) {
        const QStringList moduleNeeds = neededLibraries(folder.filePath(module));
        EXPECT_FALSE(moduleNeeds.isEmpty()) << module.toStdString();
        for (const QString& library : moduleNeeds) {
            if (!shared.match(library).hasMatch())
                EXPECT_FALSE(programNeeds.contains(library))
                    << module.toStdString() << ": the program links " << library.toStdString();
        }
    }
}

} // namespace
