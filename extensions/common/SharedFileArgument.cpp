#include "extensions/common/SharedFileArgument.h"

#include <QList>
#include <QStringDecoder>
#include <QUrl>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Verdict = SharedFileArgument::Verdict;

SharedFileArgument refusal(Verdict verdict, const QByteArray& argument, const QString& problem)
{
    SharedFileArgument result;
    result.verdict = verdict;
    result.shownName = SharedFileArgument::quoted(argument);
    result.problem = problem;
    result.reason = result.shownName + QStringLiteral(": ") + problem;
    return result;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The scheme of a URI ("file", "http"), lower-cased; empty when the argument
// does not start with one. File managers and GIO read an argument this way:
// a scheme, then a colon, makes it a URI.
QByteArray uriScheme(const QByteArray& argument)
{
    if (argument.isEmpty() || !isLetter(argument.at(0)))
        return {};
    for (qsizetype i = 1; i < argument.size(); ++i) {
        const char c = argument.at(i);
        if (c == ':')
            return argument.left(i).toLower();
        if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

bool isThisMachine(const QByteArray& host)
{
    if (host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return false;
    return host.compare(QByteArray(name), Qt::CaseInsensitive) == 0;
}

// A URI's path with its escapes undone; false when an escape is broken or
// stands for a NUL or a slash (which no file name holds).
bool unescapePath(const QByteArray& escaped, QByteArray* path)
{
    for (qsizetype i = escaped.indexOf('%'); i >= 0; i = escaped.indexOf('%', i + 1)) {
        if (i + 2 >= escaped.size() || !std::isxdigit(uchar(escaped.at(i + 1))) ||
            !std::isxdigit(uchar(escaped.at(i + 2))))
            return false;
        const QByteArray code = escaped.mid(i + 1, 2).toUpper();
        if (code == "00" || code == "2F")
            return false;
    }
    *path = QByteArray::fromPercentEncoding(escaped);
    return true;
}

// The local path of a file: URI ("file:///p", "file://localhost/p",
// "file://<this host>/p", "file:/p"). Sets the verdict and problem when it
// has none.
std::optional<QByteArray> pathOfFileUri(const QByteArray& uri, Verdict* verdict, QString* problem)
{
    QByteArray rest = uri.mid(5); // after "file:"
    if (rest.contains('?') || rest.contains('#')) {
        // A file manager escapes these in names; here they would cut the
        // name short.
        *verdict = Verdict::malformedUri;
        *problem = QStringLiteral("a file URI with a query or fragment names no file");
        return std::nullopt;
    }
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!isThisMachine(host)) {
            *verdict = Verdict::notLocal;
            *problem = QStringLiteral("a file of another machine");
            return std::nullopt;
        }
        rest = slash < 0 ? QByteArray() : rest.mid(slash);
    }
    QByteArray path;
    if (!rest.startsWith('/') || !unescapePath(rest, &path)) {
        *verdict = Verdict::malformedUri;
        *problem = QStringLiteral("not a valid file URI");
        return std::nullopt;
    }
    return path;
}

// The absolute form of a path, with "." segments and repeated or trailing
// slashes dropped. A ".." is left to the file system: read lexically it would
// name another file when a folder before it is a symbolic link. Empty (with
// the error) when the folder before the last ".." can't be resolved.
QByteArray absolutePath(const QByteArray& path, const QByteArray& currentFolder, int* error)
{
    const QByteArray full = path.startsWith('/') ? path : currentFolder + '/' + path;
    QList<QByteArray> segments;
    qsizetype lastParent = -1;
    for (const QByteArray& segment : full.split('/')) {
        if (segment.isEmpty() || segment == ".")
            continue;
        if (segment == "..")
            lastParent = segments.size();
        segments.append(segment);
    }
    if (lastParent < 0)
        return '/' + segments.join('/');
    const QByteArray upToParent = '/' + segments.mid(0, lastParent + 1).join('/');
    char* resolved = ::realpath(upToParent.constData(), nullptr);
    if (!resolved) {
        *error = errno;
        return {};
    }
    QByteArray result(resolved);
    std::free(resolved);
    const QByteArray rest = segments.mid(lastParent + 1).join('/');
    if (!rest.isEmpty()) {
        if (!result.endsWith('/'))
            result += '/';
        result += rest;
    }
    return result;
}

bool decodeUtf8(const QByteArray& bytes, QString* text)
{
    // A byte-order mark at the start is part of the name, not dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString lookupProblem(int error)
{
    return error == ENOENT || error == ENOTDIR ? QStringLiteral("no such file or folder")
                                               : QString::fromLocal8Bit(std::strerror(error));
}

QString notFileOrFolder(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO, not a file or folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device, not a file or folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket, not a file or folder");
    return QStringLiteral("not a file or folder");
}

} // namespace

SharedFileArgument SharedFileArgument::resolve(const QByteArray& argument, bool pathsOnly,
                                               const QByteArray& currentFolder)
{
    if (argument.isEmpty())
        return refusal(Verdict::missing, argument, QStringLiteral("an empty name names no file"));
    if (!pathsOnly && argument.startsWith('-'))
        return refusal(Verdict::option, argument,
                       QStringLiteral("looks like an option (put -- before it to share a file "
                                      "of that name)"));

    QByteArray path = argument;
    if (!argument.startsWith('/')) {
        const QByteArray scheme = uriScheme(argument);
        if (!scheme.isEmpty() && scheme != "file")
            return refusal(Verdict::notLocal, argument,
                           QStringLiteral("not a file of this machine"));
        if (scheme == "file") {
            Verdict verdict = Verdict::malformedUri;
            QString problem;
            const std::optional<QByteArray> local = pathOfFileUri(argument, &verdict, &problem);
            if (!local)
                return refusal(verdict, argument, problem);
            path = *local;
        } else if (currentFolder.isEmpty()) {
            return refusal(Verdict::missing, argument,
                           QStringLiteral("the current folder is gone, so a relative name "
                                          "names no file"));
        }
    }

    int error = 0;
    const QByteArray absolute = absolutePath(path, currentFolder, &error);
    if (absolute.isEmpty())
        return refusal(Verdict::missing, argument, lookupProblem(error));
    QString text;
    if (!decodeUtf8(absolute, &text))
        return refusal(Verdict::notUtf8, argument,
                       QStringLiteral("the name is not UTF-8 text, so no file URL can name it"));

    struct stat info = {};
    if (::stat(absolute.constData(), &info) != 0) {
        error = errno;
        return refusal(Verdict::missing, argument, lookupProblem(error));
    }
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        return refusal(Verdict::notFileOrFolder, argument, notFileOrFolder(info.st_mode));
    // What packing it needs: its bytes, or the folder's list of names.
    const bool folder = S_ISDIR(info.st_mode);
    if (::access(absolute.constData(), folder ? (R_OK | X_OK) : R_OK) != 0) {
        error = errno;
        return refusal(Verdict::unreadable, argument,
                       QStringLiteral("%1 that can't be read (%2)")
                           .arg(folder ? QStringLiteral("a folder") : QStringLiteral("a file"),
                                QString::fromLocal8Bit(std::strerror(error))));
    }

    SharedFileArgument result;
    result.verdict = S_ISDIR(info.st_mode) ? Verdict::folder : Verdict::file;
    result.path = text;
    result.url = QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded);
    return result;
}

QByteArray SharedFileArgument::currentFolder()
{
    QByteArray physical;
    if (char* folder = ::getcwd(nullptr, 0)) {
        physical = folder;
        std::free(folder);
    }
    // The shell's name of the folder keeps the symbolic links the user went
    // through, as file managers and GIO do when they make paths absolute.
    const QByteArray shell = qgetenv("PWD");
    struct stat named = {};
    struct stat current = {};
    if (shell.startsWith('/') && ::stat(shell.constData(), &named) == 0 &&
        ::stat(".", &current) == 0 && named.st_dev == current.st_dev &&
        named.st_ino == current.st_ino)
        return shell;
    return physical;
}

QString SharedFileArgument::quoted(const QByteArray& argument)
{
    QString text;
    const bool valid = decodeUtf8(argument, &text);
    QString shown;
    if (valid) {
        for (const QChar c : std::as_const(text)) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    } else {
        for (const char byte : argument) {
            const uchar b = uchar(byte);
            if (b < 0x20 || b >= 0x7f)
                shown += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
            else
                shown += QLatin1Char(byte);
        }
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}
