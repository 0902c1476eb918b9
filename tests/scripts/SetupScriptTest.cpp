// tessarine.sh installs what the package list names and nothing the machine
// already has in another form: run with stand-ins of dpkg-query and apt-get
// (and of the build and test commands), which say what is installed, what
// could only come in by removing a package, and record what was asked.

#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SetupScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(folder.filePath(QStringLiteral("bin")));
        QDir().mkpath(folder.filePath(QStringLiteral("build")));
        QFile ninja(folder.filePath(QStringLiteral("build/build.ninja")));
        ASSERT_TRUE(ninja.open(QIODevice::WriteOnly));
        // Every package asked about but those in missing.txt is installed.
        stub("dpkg-query", "missing=\" $(tr '\\n' ' ' < \"$STUBS/missing.txt\") \"\n"
                           "for package; do\n"
                           "  case \"$package\" in -*) continue ;; esac\n"
                           "  case \"$missing\" in *\" $package \"*) continue ;; esac\n"
                           "  printf 'install ok installed %s\\n' \"$package\"\n"
                           "done\n");
        // A simulated install fails when the package would remove another.
        stub("apt-get", "echo \"$*\" >> \"$STUBS/apt.log\"\n"
                        "case \" $* \" in *' -s '*)\n"
                        "  for package; do :; done\n"
                        "  grep -qx \"$package\" \"$STUBS/removes.txt\" && exit 100 ;;\n"
                        "esac\n"
                        "exit 0\n");
        stub("sudo", "exec \"$@\"\n");
        stub("cmake", "exit 0\n");
        stub("ctest", "exit 0\n");
        write("missing.txt", {});
        write("removes.txt", {});
    }

    void stub(const char* name, const QByteArray& body)
    {
        QFile file(folder.filePath(QStringLiteral("bin/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }

    void write(const char* name, const QStringList& lines)
    {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& line : lines)
            file.write(line.toUtf8() + '\n');
    }

    // Runs "tessarine.sh test"; the apt-get calls it made.
    QStringList runSetup()
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(folder.filePath(QStringLiteral("bin"))) + ':' + path);
        qputenv("STUBS", QFile::encodeName(folder.path()));
        qputenv("TESSARINE_BUILD_DIR", QFile::encodeName(folder.filePath(QStringLiteral("build"))));
        const ToolResult run = runTool(QStringLiteral(TESSARINE_SOURCE_DIR "/tessarine.sh"),
                                       {QStringLiteral("test")}, {}, 60000);
        qputenv("PATH", path);
        qunsetenv("TESSARINE_BUILD_DIR");
        EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
        QFile log(folder.filePath(QStringLiteral("apt.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SetupScriptTest, AMachineWithEverythingInstalledIsLeftAlone)
{
    EXPECT_EQ(runSetup().join(QLatin1Char('\n')).toStdString(), "");
}

// A developer's desktop LibreOffice meets the need for soffice: the
// package that would replace it is never asked for.
TEST_F(SetupScriptTest, TheDesktopLibreOfficeMeetsTheNeedOfTheHeadlessOne)
{
    write("missing.txt", {QStringLiteral("libreoffice-writer-nogui")});
    EXPECT_EQ(runSetup().join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(SetupScriptTest, OfTwoPackagesTheOneThatRemovesNothingIsInstalledAndNothingIsRemoved)
{
    const struct {
        QStringList removes;
        QString chosen;
    } cases[] = {
        {{}, QStringLiteral("libreoffice-writer-nogui")},
        {{QStringLiteral("libreoffice-writer-nogui")}, QStringLiteral("libreoffice-writer")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        QFile::remove(folder.filePath(QStringLiteral("apt.log")));
        write("missing.txt", {QStringLiteral("libreoffice-writer-nogui"),
                              QStringLiteral("libreoffice-writer"), QStringLiteral("xclip")});
        write("removes.txt", c.removes);
        QStringList installs;
        for (const QString& call : runSetup()) {
            // Not the trials of what an install would do.
            if (call.startsWith(QLatin1String("install ")) && !call.contains(QLatin1String(" -s ")))
                installs << call;
        }
        ASSERT_EQ(installs.size(), 1) << installs.join('\n').toStdString();
        const QStringList words = installs.first().split(QLatin1Char(' '));
        EXPECT_TRUE(words.contains(QStringLiteral("--no-remove")))
            << installs.first().toStdString();
        EXPECT_TRUE(words.contains(c.chosen)) << installs.first().toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("xclip"))) << installs.first().toStdString();
        EXPECT_EQ(words.count(QStringLiteral("libreoffice-writer")) +
                      words.count(QStringLiteral("libreoffice-writer-nogui")),
                  1)
            << installs.first().toStdString();
    }
}
