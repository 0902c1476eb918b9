/*
 * Checks how SharedFileArgument::resolve turns one command line argument, a path or a file URL
 * given as raw bytes, into a verdict with a path and URL, or into a refusal with a reason. The
 * fixture builds a temporary folder of awkward names, links and a FIFO, and the tests pass it as
 * the folder for relative names. Accepted URLs are decoded again by both Qt and GLib, so an
 * escaping mistake that one of them tolerates still shows. Names stay in QByteArray as far as
 * possible, since some of them are not valid UTF-8. The last test changes the working folder and
 * PWD of the whole process and puts them back.
 */
#include "extensions/common/SharedFileArgument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Verdict = SharedFileArgument::Verdict;

// The path GLib reads from a file URL (what a file manager would open).
QByteArray glibPath(const QString& url)
{
    gchar* path = g_filename_from_uri(url.toUtf8().constData(), nullptr, nullptr);
    const QByteArray result = path ? QByteArray(path) : QByteArray("<none>");
    g_free(path);
    return result;
}

// What GLib makes of a path as a file URL (what a file manager passes for %U).
QByteArray glibUri(const QByteArray& path)
{
    // GLib makes a URL only from an absolute path and returns null for a relative one, so callers
    // build the argument from root.
    gchar* uri = g_filename_to_uri(path.constData(), nullptr, nullptr);
    const QByteArray result(uri);
    g_free(uri);
    return result;
}

// SetUp fills the folder anew for each test, so a test may change modes or add files without
// touching the next one.
class SharedFileArgumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The root is kept as encoded bytes without a trailing slash; paths are built as root +
        // '/' + name, which also works for names that a QString can't carry.
        root = QFile::encodeName(m_dir.path());
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        QDir(m_dir.path()).mkpath(QStringLiteral("real/inner"));
        // The byte order mark is a literal of its own because "b" is a hex digit: written
        // together, the \xBF escape would run on into "bom".
        for (const char* name : {"a b.txt", "ü#%.txt", "q?.txt", "-dash.txt", "real/x.txt",
                                 "\xEF\xBB\xBF"
                                 "bom.txt",
                                 "x.txt"})
            touch(name);
        // The target is relative, so the system looks it up beside the link, not in the working
        // folder of the test.
        ASSERT_EQ(::symlink("folder", QByteArray(root + "/link-to-folder").constData()), 0);
        // "inner/.." is "real" for the file system; read as text it would
        // be the test folder, where another x.txt lies.
        ASSERT_EQ(::symlink("real/inner", QByteArray(root + "/inner").constData()), 0);
        // A FIFO exists but is neither file nor folder. Opening one for reading normally blocks
        // until a writer comes, so a check that simply opened its argument would hang here.
        ASSERT_EQ(::mkfifo(QByteArray(root + "/fifo").constData(), 0600), 0);
        touch("\xFF"
              "latin1.txt");
    }
    // Qt can't name this one to remove it with the folder.
    void TearDown() override
    {
        ::unlink(QByteArray(root + "/\xFF"
                                   "latin1.txt")
                     .constData());
    }

    // Creates an empty file through the system call, so the name reaches the file system byte for
    // byte. The assertion only leaves this helper, but the failure still counts against the test.
    void touch(const QByteArray& name)
    {
        const QByteArray path = root + '/' + name;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0) << path.constData();
        ::close(fd);
    }

    QTemporaryDir m_dir;
    // Encoded path of the temporary folder; set in SetUp, before any helper that builds on it
    // runs.
    QByteArray root;
};

// The expected path is the name the file system reaches, without "./" or trailing slashes, but
// with a final symbolic link kept: "link-to-folder" stays as it is, while "inner/../x.txt" becomes
// "real/x.txt".
TEST_F(SharedFileArgumentTest, FilesAndFoldersGiveTheirExactPathAndAUrlBothToolkitsRead)
{
    struct Case {
        QByteArray argument;
        bool relative; // taken from the test folder as the current folder
        Verdict verdict;
        QByteArray path; // below the test folder
    };
    const QByteArray uriRoot = glibUri(root);
    const Case cases[] = {
        {"a b.txt", true, Verdict::file, "a b.txt"},
        {"ü#%.txt", true, Verdict::file, "ü#%.txt"},
        {"q?.txt", true, Verdict::file, "q?.txt"},
        {"./folder//", true, Verdict::folder, "folder"},
        {"link-to-folder", true, Verdict::folder, "link-to-folder"},
        {"inner/../x.txt", true, Verdict::file, "real/x.txt"},
        {"\xEF\xBB\xBF"
         "bom.txt",
         true, Verdict::file,
         "\xEF\xBB\xBF"
         "bom.txt"},
        {root + "/a b.txt", false, Verdict::file, "a b.txt"},
        // As file managers pass them for %U (GLib's escaping) ...
        {glibUri(root + "/ü#%.txt"), false, Verdict::file, "ü#%.txt"},
        {glibUri(root + "/q?.txt"), false, Verdict::file, "q?.txt"},
        {glibUri(root + "/folder"), false, Verdict::folder, "folder"},
        // ... with the host named, and a shorter form some programs use.
        {"file://localhost" + uriRoot.mid(7) + "/a%20b.txt", false, Verdict::file, "a b.txt"},
        {"FILE:" + uriRoot.mid(7) + "/a%20b.txt", false, Verdict::file, "a b.txt"},
    };
    for (const Case& c : cases) {
        // The second argument says whether "--" has already been seen; false means that a leading
        // dash would still make an option. The folder matters to the relative names only.
        const SharedFileArgument result = SharedFileArgument::resolve(c.argument, false, root);
        const QByteArray expected = root + '/' + c.path;
        // A wrong verdict ends the test here, as the path and URL checks below mean nothing
        // without an accepted argument.
        ASSERT_EQ(result.verdict, c.verdict)
            << c.argument.constData() << " " << result.reason.toStdString();
        EXPECT_TRUE(result.isShareable());
        EXPECT_EQ(QFile::encodeName(result.path), expected) << c.argument.constData();
        // The third slash begins the path, so the host is empty even for the argument that named
        // localhost.
        EXPECT_TRUE(result.url.startsWith(QStringLiteral("file:///")));
        // Strict mode doesn't repair a bad URL. In "ü#%.txt" a bare "#" would begin a fragment and
        // cut the path after "ü", and a bare "%" would be a broken escape; both have to be escaped
        // to come back unchanged.
        EXPECT_EQ(QFile::encodeName(QUrl(result.url, QUrl::StrictMode).toLocalFile()), expected)
            << result.url.toStdString();
        EXPECT_EQ(glibPath(result.url), expected) << result.url.toStdString();
    }
}

TEST_F(SharedFileArgumentTest, ANameBeginningWithADashIsAnOptionUntilDoubleDash)
{
    const SharedFileArgument option = SharedFileArgument::resolve("-dash.txt", false, root);
    EXPECT_EQ(option.verdict, Verdict::option);
    EXPECT_TRUE(option.reason.contains(QStringLiteral("\"-dash.txt\"")));
    for (const char* argument : {"-x", "--help", "-"})
        EXPECT_EQ(SharedFileArgument::resolve(argument, false, root).verdict, Verdict::option)
            << argument;

    // The same bytes as above, now after "--": the dash is part of the name and the file is found.
    const SharedFileArgument path = SharedFileArgument::resolve("-dash.txt", true, root);
    EXPECT_EQ(path.verdict, Verdict::file);
    EXPECT_EQ(QFile::encodeName(path.path), root + "/-dash.txt");
}

TEST_F(SharedFileArgumentTest, AnythingElseIsRefusedWithAReasonAndNoPath)
{
    struct Case {
        QByteArray argument;
        Verdict verdict;
        const char* reason; // a part of the reason
    };
    const QByteArray uriRoot = glibUri(root);
    // Several arguments come close to files that do exist, so that a lenient reading would accept
    // them: "gone/../x.txt" read as text is x.txt, "real%2Fx.txt" unescaped is real/x.txt, and
    // "x%00.txt" would end at "x" as a C string.
    const Case cases[] = {
        {root + "/gone.txt", Verdict::missing, "no such file or folder"},
        {"gone.txt", Verdict::missing, "no such file or folder"},
        {root + "/gone/../x.txt", Verdict::missing, "no such file or folder"},
        {"", Verdict::missing, "names no file"},
        {root + "/fifo", Verdict::notFileOrFolder, "a FIFO"},
        {"/dev/null", Verdict::notFileOrFolder, "a device"},
        {root + "/\xFF"
                "latin1.txt",
         Verdict::notUtf8, "UTF-8"},
        {uriRoot + "/%FFlatin1.txt", Verdict::notUtf8, "UTF-8"},
        {"http://example.com/a%20b.txt", Verdict::notLocal, "not a file of this machine"},
        {"sftp://host/x.txt", Verdict::notLocal, "not a file of this machine"},
        {"file://elsewhere.example" + uriRoot.mid(7) + "/x.txt", Verdict::notLocal,
         "another machine"},
        // Unescaped, these would cut the name short or name another file.
        {uriRoot + "/q?.txt", Verdict::malformedUri, "query"},
        {uriRoot + "/x.txt#top", Verdict::malformedUri, "fragment"},
        {uriRoot + "/real%2Fx.txt", Verdict::malformedUri, "not a valid file URI"},
        {uriRoot + "/x%2.txt", Verdict::malformedUri, "not a valid file URI"},
        {uriRoot + "/x%00.txt", Verdict::malformedUri, "not a valid file URI"},
        {"file:x.txt", Verdict::malformedUri, "not a valid file URI"},
    };
    for (const Case& c : cases) {
        const SharedFileArgument result = SharedFileArgument::resolve(c.argument, false, root);
        EXPECT_EQ(result.verdict, c.verdict) << c.argument.constData();
        EXPECT_FALSE(result.isShareable());
        // Path and URL stay empty on refusal, so a caller that overlooks the verdict has no
        // half-resolved name to pass on.
        EXPECT_TRUE(result.path.isEmpty());
        EXPECT_TRUE(result.url.isEmpty());
        EXPECT_TRUE(result.reason.contains(QString::fromUtf8(c.reason)))
            << c.argument.constData() << ": " << result.reason.toStdString();
        // The argument is named, readable, whatever its bytes; what is wrong
        // comes apart from it for messages that word it otherwise.
        EXPECT_TRUE(result.reason.startsWith(SharedFileArgument::quoted(c.argument)));
        EXPECT_EQ(result.shownName, SharedFileArgument::quoted(c.argument));
        EXPECT_TRUE(result.problem.contains(QString::fromUtf8(c.reason)))
            << result.problem.toStdString();
        EXPECT_EQ(result.reason, result.shownName + QStringLiteral(": ") + result.problem);
    }
    // Bytes that can't be shown become a backslash, "x" and two lowercase hex digits. Here 0xFF
    // gives \xff, "a" stays, the newline gives \x0a and "b" stays, all within double quotes, so
    // the name keeps to one line of a message.
    EXPECT_EQ(SharedFileArgument::quoted("\xFF"
                                         "a\nb"),
              "\"\\xffa\\x0ab\"");
}

// What this user may not read can't be packed: it is refused at once.
TEST_F(SharedFileArgumentTest, AFileOrFolderThatCantBeReadIsRefused)
{
    // Permission bits don't stop root from reading, so the refusals expected below wouldn't occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    touch("locked.txt");
    ASSERT_EQ(::chmod(QByteArray(root + "/locked.txt").constData(), 0200), 0);
    // Write and search without read: the folder can be entered but not listed. The mode is
    // restored at the end, and the loop uses EXPECT so that a failure doesn't skip that step.
    ASSERT_EQ(::chmod(QByteArray(root + "/real/inner").constData(), 0300), 0);
    const struct {
        QByteArray argument;
        const char* problem;
    } cases[] = {
        {"locked.txt", "a file that can't be read"},
        {"real/inner", "a folder that can't be read"},
    };
    for (const auto& c : cases) {
        const SharedFileArgument result = SharedFileArgument::resolve(c.argument, false, root);
        EXPECT_EQ(result.verdict, Verdict::unreadable) << c.argument.constData();
        EXPECT_FALSE(result.isShareable());
        EXPECT_TRUE(result.problem.startsWith(QString::fromUtf8(c.problem)))
            << result.problem.toStdString();
    }
    ::chmod(QByteArray(root + "/real/inner").constData(), 0700);
}

TEST_F(SharedFileArgumentTest, RelativeNamesFollowTheFolderTheShellNames)
{
    // Started from a folder reached through a symbolic link, the shell's
    // name of it is kept; a $PWD that is no longer the current folder is not.
    const QByteArray before = qgetenv("PWD");
    // The working folder and PWD belong to the process, not to the fixture; both are saved here
    // and put back before the last check.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromUtf8(root + "/link-to-folder")));
    // PWD and the working folder are now the same folder under two names, and the name with the
    // link wins.
    qputenv("PWD", root + "/link-to-folder");
    EXPECT_EQ(SharedFileArgument::currentFolder(), root + "/link-to-folder");
    // PWD now names another folder than the current one, so it is ignored. The expected value is
    // canonical because the system reports the working folder with its links resolved.
    qputenv("PWD", root + "/real");
    EXPECT_EQ(SharedFileArgument::currentFolder(),
              QFile::encodeName(QDir(QString::fromUtf8(root + "/folder")).canonicalPath()));
    QDir::setCurrent(previous);
    qputenv("PWD", before);

    // Without a folder to start from, the relative name is missing, although the fixture made a
    // file of that name in the test folder.
    EXPECT_EQ(SharedFileArgument::resolve("a b.txt", false, QByteArray()).verdict,
              Verdict::missing);
}

} // namespace
