#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// A small GTK program in Python on X11 that answers one line of JSON per
// command line; "quit" ends it. Without the accessibility bridge, unless it
// is to be heard by a screen reader (which then hears its keys and text).
class GtkScript {
public:
    GtkScript(const QString& script, const QStringList& arguments = {}, bool accessible = false);
    ~GtkScript();
    GtkScript(const GtkScript&) = delete;
    GtkScript& operator=(const GtkScript&) = delete;

    // The answer to a command (ending in a line break); empty when none came.
    QJsonObject ask(const QByteArray& command);
    // The next line the program writes; empty when none came in time.
    QJsonObject readReply(int timeoutMs);
    qint64 processId() const { return m_process.processId(); }

private:
    // One line on why no answer came: no start, the program's end, or none
    // in time.
    QString whyNoReply(int timeoutMs) const;

    QProcess m_process;
};
