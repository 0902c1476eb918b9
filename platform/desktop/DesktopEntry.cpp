/*
 * Converts between desktop entry text and plain values, in two layers that must be applied in the
 * right order. To write an Exec line, each argument goes through quoteExecArgument() and the
 * finished line through escapeValue(); to read one, read() unescapes the value and splitExec()
 * then takes it apart. The functions share no state, and broken input gives an empty optional
 * instead of a partial result.
 */
#include "platform/desktop/DesktopEntry.h"

#include <QFile>

std::optional<QHash<QString, QString>> DesktopEntry::read(const QString& path)
{
    QFile file(path);
    // Files over 1 MiB are refused before anything is read, as the whole file is loaded into
    // memory at once.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inGroup = false;
    bool found = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        // Skips a line with no "=" (-1) and one whose key is empty (0).
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // The first of several equal keys wins, also when the group appears twice. The value is
        // trimmed before it is unescaped, so a leading space written as \s survives.
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    if (!found)
        return std::nullopt;
    return keys;
}

QString DesktopEntry::escapeValue(const QString& value)
{
    QString out;
    // Only a space in first place needs \s, because read() would trim it away; spaces further on
    // stay plain.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString DesktopEntry::unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the end is kept, and so is an unknown escape with its backslash. The
        // single pass takes characters in pairs: two backslashes and an n give one backslash and
        // an n, not a line break.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            out += QLatin1Char('\\') + next;
    }
    return out;
}

QString DesktopEntry::quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    // The percent sign is doubled whether or not quotes follow, as it is not among the reserved
    // characters. "/opt/my app/100%" becomes "/opt/my app/100%%" within quotes. An empty argument
    // needs quotes too, or it would vanish from the line.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool needsQuotes = text.isEmpty();
    for (const QChar c : text)
        if (reserved.contains(c))
            needsQuotes = true;
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        // Only these four take a backslash inside quotes; splitExec() drops it again.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

std::optional<QStringList> DesktopEntry::splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    // Kept apart from current being empty, so that a pair of quotes with nothing between them
    // still yields an empty argument. Quotes need not enclose the whole argument: a"b c"d is the
    // one argument ab cd.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the quoting. Outside quotes a backslash is an ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current += c;
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    // "%%" is a percent sign; other field codes stand for files or URLs that
    // a login start never has.
    QStringList result;
    for (QString argument : std::as_const(arguments)) {
        // Must be tested before "%%" is undone: a literal "%f" arrives as "%%f", three characters
        // long, and is kept, while a bare "%f" is dropped.
        if (argument.size() == 2 && argument.startsWith(QLatin1Char('%')) &&
            argument != QLatin1String("%%"))
            continue;
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
        result.append(argument);
    }
    return result;
}
