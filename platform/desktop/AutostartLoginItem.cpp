/*
 * Turns starting at login on and off by writing, finding and removing desktop entries in one
 * folder; the object itself remembers only the executable and that folder. The files are read
 * afresh at every question, so an edit the user makes there counts at the next call.
 * matchingEntries() lists the entries that pass startsUs(), and launchState() and disable() work
 * from that list. What enable() writes has to pass startsUs() again, so the two must agree on the
 * keys and on the quoting of Exec.
 */
#include "platform/desktop/AutostartLoginItem.h"

#include "platform/desktop/DesktopEntry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Gives the form in which two paths are compared, not a yes or no: absolute, with symbolic links
// resolved. If /usr/bin/app links to /opt/app/app, both come out as /opt/app/app.
QString samePath(const QString& path)
{
    // A bare name is looked up on PATH, as the session would.
    const QString located =
        path.contains(QLatin1Char('/')) ? path : QStandardPaths::findExecutable(path);
    const QFileInfo info(located.isEmpty() ? path : located);
    // The canonical path is empty when the file does not exist; the cleaned absolute path then
    // takes its place, so two missing files do not compare equal.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

AutostartLoginItem::AutostartLoginItem(const QString& executable, const QString& autostartDirectory)
    : m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable),
      m_directory(autostartDirectory)
{
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/autostart");
}

QString AutostartLoginItem::entryPath() const
{
    return m_directory + QLatin1Char('/') + entryFileName();
}

void AutostartLoginItem::enable(bool hidden)
{
    if (!QDir().mkpath(m_directory)) {
        qWarning().noquote() << "Failed to create the autostart folder" << m_directory;
        return;
    }
    const QString exec = DesktopEntry::quoteExecArgument(samePath(m_executable));
    // Both values go in with a single arg() call, which does not search inserted text for markers,
    // so a "%2" within the path stays as it is. Exec is quoted first and escaped second;
    // startsUs() undoes this in reverse, read() unescaping before splitExec() unquotes.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.4\n"
                                        "Name=Tessarine\n"
                                        "Comment=Clipboard manager\n"
                                        "Exec=%1\n"
                                        "Icon=tessarine\n"
                                        "Terminal=false\n"
                                        "Categories=Utility;\n"
                                        "X-GNOME-Autostart-enabled=true\n"
                                        "X-Tessarine-Hidden=%2\n")
                             .arg(DesktopEntry::escapeValue(exec),
                                  hidden ? QStringLiteral("true") : QStringLiteral("false"));
    // The text goes to a temporary file that replaces the entry only at commit(), so a failed
    // write leaves an earlier entry whole.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        qWarning().noquote() << "Failed to write the autostart entry" << entryPath() << ":"
                             << file.errorString();
}

void AutostartLoginItem::disable()
{
    const QStringList entries = matchingEntries();
    if (entries.isEmpty())
        return;
    if (!QFile::remove(entries.first()))
        qWarning().noquote() << "Failed to remove the autostart entry" << entries.first();
}

LoginItem::LaunchState AutostartLoginItem::launchState() const
{
    // The first entry that still starts us decides, and ours comes first in the list. Each file is
    // read again here, so one changed since it was listed is passed over.
    for (const QString& path : matchingEntries()) {
        bool hidden = false;
        if (startsUs(path, &hidden))
            return hidden ? LaunchState::Hide : LaunchState::Show;
    }
    return LaunchState::None;
}

QStringList AutostartLoginItem::matchingEntries() const
{
    QStringList names =
        QDir(m_directory).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    // Ours moves to the front only if it was there to remove; otherwise the list would name a file
    // that does not exist.
    if (names.removeAll(entryFileName()) > 0)
        names.prepend(entryFileName());
    QStringList result;
    for (const QString& name : std::as_const(names)) {
        const QString path = m_directory + QLatin1Char('/') + name;
        bool hidden = false;
        if (startsUs(path, &hidden))
            result.append(path);
    }
    return result;
}

// Sets *hidden only when it returns true; the callers start it at false.
bool AutostartLoginItem::startsUs(const QString& path, bool* hidden) const
{
    const std::optional<QHash<QString, QString>> keys = DesktopEntry::read(path);
    if (!keys)
        return false;
    // An entry the session skips does not start us.
    if (keys->value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    const std::optional<QStringList> arguments =
        DesktopEntry::splitExec(keys->value(QStringLiteral("Exec")));
    // A missing Exec reads as an empty value, which splits into no arguments, so first() must not
    // be reached. Only the program is compared: further arguments make no difference.
    if (!arguments || arguments->isEmpty() ||
        samePath(arguments->first()) != samePath(m_executable))
        return false;
    *hidden = keys->value(QStringLiteral("X-Tessarine-Hidden")) == QLatin1String("true");
    return true;
}
