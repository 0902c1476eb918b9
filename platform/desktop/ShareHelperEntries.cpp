/*
 * Copies the files of a template folder to the same relative places under the user's data folder,
 * with the placeholders replaced by the helpers' paths. install() walks the templates, runs the
 * text through fill() and compares the result with what lies at the target before it writes.
 * fill() puts a path in under two kinds of quoting, one for the Exec line of a desktop entry and
 * one for a shell script. A template that can't be read or written is logged and passed over, so
 * the rest are still installed.
 */
#include "platform/desktop/ShareHelperEntries.h"

#include "platform/desktop/DesktopEntry.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// The file managers that only run these when they are executable.
const QStringList kExecutableFolders{QStringLiteral("kio/servicemenus"),
                                     QStringLiteral("nautilus/scripts")};

// Words of ASCII letters, digits and _./+- stay as they are; others, the empty word included, go
// into single quotes. A quote inside closes the string, adds an escaped quote and opens it again:
// it's becomes 'it'\''s'.
QString shellWord(const QString& word)
{
    const auto plain = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               QStringView(u"_./+-").contains(c);
    };
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), plain))
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString execWord(const QString& program)
{
    // The argument is quoted first and the value escaped second, because a reader of the entry
    // undoes the value's escapes before it splits the command line.
    return DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(program));
}

bool readFile(const QString& path, QByteArray* contents)
{
    QFile file(path);
    // A file over 1 MiB counts as unreadable: install() warns about such a template, but leaves
    // such a target alone silently.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return false;
    *contents = file.readAll();
    return true;
}

} // namespace

ShareHelperEntries::ShareHelperEntries(const QString& templateFolder, const QString& dataHome)
    : m_templates(templateFolder), m_dataHome(dataHome)
{}

QString ShareHelperEntries::fill(const QString& text, const Helpers& helpers)
{
    QString filled = text;
    filled.replace(QStringLiteral("@SHARE_HELPER_EXEC@"), execWord(helpers.share));
    filled.replace(QStringLiteral("@SHARE_HELPER_SH@"), shellWord(helpers.share));
    filled.replace(QStringLiteral("@ACTION_HELPER_EXEC@"), execWord(helpers.action));
    filled.replace(QStringLiteral("@ACTION_HELPER_SH@"), shellWord(helpers.action));
    filled.replace(QStringLiteral("@WRITTEN_BY@"), QString::fromLatin1(kWrittenBy));
    return filled;
}

QStringList ShareHelperEntries::install(const Helpers& helpers) const
{
    QStringList written;
    const QDir root(m_templates);
    QDirIterator templates(m_templates, QDir::Files, QDirIterator::Subdirectories);
    while (templates.hasNext()) {
        const QString source = templates.next();
        const QString relative = root.relativeFilePath(source);
        const QString target = m_dataHome + QLatin1Char('/') + relative;
        QByteArray text;
        if (!readFile(source, &text)) {
            qWarning().noquote() << "Failed to read the template" << source;
            continue;
        }
        const QByteArray wanted = fill(QString::fromUtf8(text), helpers).toUtf8();
        const QFileInfo existing(target);
        // exists() follows links and is false for a dangling one, so links are asked about
        // separately.
        if (existing.exists() || existing.isSymLink()) {
            QByteArray current;
            if (existing.isSymLink() || !readFile(target, &current) ||
                !current.contains(kWrittenBy) || current == wanted)
                continue;
        }
        const QString folder = QFileInfo(target).absolutePath();
        // The text goes to a temporary file that replaces the target only on commit(), so a failed
        // write leaves the earlier copy whole.
        QSaveFile file(target);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
            file.write(wanted) != wanted.size() || !file.commit()) {
            qWarning().noquote() << "Failed to write" << target << ":" << file.errorString();
            continue;
        }
        QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        // Only files directly in a listed folder match: nautilus/scripts/Share gives
        // nautilus/scripts, while a file one folder deeper does not.
        if (kExecutableFolders.contains(QFileInfo(relative).path()))
            permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(target, permissions);
        written << target;
    }
    return written;
}
