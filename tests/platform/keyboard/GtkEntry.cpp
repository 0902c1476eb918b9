/*
 * Drives a GTK entry that runs as a separate process: options become command-line arguments, and
 * each query sends one command and picks one value from the JSON reply. The program's first line
 * reports its start, so waitUntilReady() has to come before any query, which would otherwise take
 * that line for its answer. A reply that never came is an empty object and so reads as false, 0 or
 * an empty text or list.
 */
#include "GtkEntry.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QStringList entryArguments(const QString& className, const QString& initialText, bool secondField,
                           bool lines, const QString& shiftInsertPastes)
{
    QStringList arguments{QStringLiteral("--class-name"), className, QStringLiteral("--text"),
                          initialText};
    if (secondField)
        arguments << QStringLiteral("--second-field");
    if (lines)
        arguments << QStringLiteral("--lines");
    // An empty value leaves out both words, so the option is not passed without its value.
    if (!shiftInsertPastes.isEmpty())
        arguments << QStringLiteral("--shift-insert-pastes") << shiftInsertPastes;
    return arguments;
}

} // namespace

GtkEntry::GtkEntry(const QString& className, const QString& initialText, bool secondField,
                   bool lines, const QString& shiftInsertPastes)
    : m_script(QStringLiteral(TESSARINE_GTK_ENTRY_SCRIPT),
               entryArguments(className, initialText, secondField, lines, shiftInsertPastes))
{}

// The extra options follow the default ones. likeXTerm() thus passes --class-name a second time
// and relies on the script letting the later value count.
GtkEntry::GtkEntry(const QStringList& options, bool accessible)
    : m_script(
          QStringLiteral(TESSARINE_GTK_ENTRY_SCRIPT),
          entryArguments(QStringLiteral("tessarine-entry"), QString(), false, false, QString()) +
              options,
          accessible)
{}

std::unique_ptr<GtkEntry> GtkEntry::heardByScreenReader()
{
    // std::make_unique cannot reach the private constructor, hence the plain new here and in the
    // other factories.
    return std::unique_ptr<GtkEntry>(new GtkEntry({}, true));
}

std::unique_ptr<GtkEntry> GtkEntry::pastingThroughItsOwnConnection()
{
    return std::unique_ptr<GtkEntry>(
        new GtkEntry({QStringLiteral("--paste-through-own-connection")}, false));
}

std::unique_ptr<GtkEntry> GtkEntry::pastingLate(int seconds)
{
    return std::unique_ptr<GtkEntry>(
        new GtkEntry({QStringLiteral("--paste-after"), QString::number(seconds)}, false));
}

std::unique_ptr<GtkEntry> GtkEntry::copyingLate()
{
    return std::unique_ptr<GtkEntry>(new GtkEntry({QStringLiteral("--hold-copies")}, false));
}

std::unique_ptr<GtkEntry> GtkEntry::likeXTerm(bool selectToClipboard, int pasteAfterSeconds)
{
    QStringList options{QStringLiteral("--class-name"), QStringLiteral("xterm"),
                        QStringLiteral("--shift-insert-pastes"),
                        selectToClipboard ? QStringLiteral("clipboard")
                                          : QStringLiteral("primary")};
    // With 0 or less the option is left out altogether.
    if (pasteAfterSeconds > 0)
        options << QStringLiteral("--paste-after") << QString::number(pasteAfterSeconds);
    return std::unique_ptr<GtkEntry>(new GtkEntry(options, false));
}

bool GtkEntry::waitUntilReady(int timeoutMs)
{
    // The id and the ready flag come from the same line; without a reply the id becomes 0 and the
    // result is false.
    const QJsonObject reply = m_script.readReply(timeoutMs);
    m_windowId = quint32(reply.value(QStringLiteral("window")).toInteger());
    return reply.value(QStringLiteral("ready")).toBool();
}

QString GtkEntry::text()
{
    // Empty for an empty field and also when no reply came.
    return m_script.ask("text\n").value(QStringLiteral("text")).toString();
}

QString GtkEntry::secondText()
{
    return m_script.ask("second\n").value(QStringLiteral("text")).toString();
}

bool GtkEntry::selectAll()
{
    return m_script.ask("select\n").value(QStringLiteral("selected")).toBool();
}

QStringList GtkEntry::lines()
{
    QStringList lines;
    for (const QJsonValue& line : m_script.ask("lines\n").value(QStringLiteral("lines")).toArray())
        lines << line.toString();
    return lines;
}

bool GtkEntry::clear()
{
    return m_script.ask("clear\n").value(QStringLiteral("cleared")).toBool();
}

QStringList GtkEntry::keys()
{
    QStringList keys;
    for (const QJsonValue& key : m_script.ask("keys\n").value(QStringLiteral("keys")).toArray())
        keys << key.toString();
    return keys;
}

bool GtkEntry::copy(const QJsonObject& data)
{
    // The compact form keeps the data on one line, with line breaks inside strings escaped.
    // Indented JSON would reach the program as several commands.
    return m_script.ask("copy " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n")
        .value(QStringLiteral("copied"))
        .toBool();
}

int GtkEntry::releaseCopies()
{
    // 0 means that no copies were held or that no reply came.
    return m_script.ask("release copies\n").value(QStringLiteral("released")).toInt();
}
