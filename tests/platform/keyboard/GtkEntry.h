#pragma once

#include "GtkScript.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// A real GTK 3 entry in its own process (gtk_entry.py), with the keyboard
// focus, that tells its text and the key presses it received.
class GtkEntry {
public:
    // With secondField, a form of two fields: Tab moves to the second. With
    // lines, Return in the first field enters its line and empties it, as a
    // terminal's prompt runs a command.
    explicit GtkEntry(const QString& className = QStringLiteral("tessarine-entry"),
                      const QString& initialText = QString(), bool secondField = false,
                      bool lines = false, const QString& shiftInsertPastes = QString());
    // An entry that behaves as xterm does (WM_CLASS "xterm"): Shift+Insert
    // pastes the clipboard with its resource selectToClipboard on, else the
    // primary selection; other keys are typed. A slow one asks for the
    // selection that many seconds late.
    static std::unique_ptr<GtkEntry> likeXTerm(bool selectToClipboard, int pasteAfterSeconds = 0);
    // An entry a screen reader hears, as it hears a GTK editor: its keys and
    // text reach the accessibility bus.
    static std::unique_ptr<GtkEntry> heardByScreenReader();
    // An entry whose Ctrl+V reads the clipboard through a second connection
    // to the display, as office suites read it.
    static std::unique_ptr<GtkEntry> pastingThroughItsOwnConnection();
    // An entry whose Ctrl+V asks for the clipboard that many seconds late, as
    // a program does whose keys a screen reader holds up, or a busy one.
    static std::unique_ptr<GtkEntry> pastingLate(int seconds);
    // An entry whose Ctrl+C copies the selection, as it was then, only at
    // releaseCopies(), as a busy program copies seconds late.
    static std::unique_ptr<GtkEntry> copyingLate();

    // True once the window is shown and has the focus.
    bool waitUntilReady(int timeoutMs = 20000);
    // The window's X11 id, once ready (0 before).
    quint32 windowId() const { return m_windowId; }
    QString text();
    // The second field's text (with secondField).
    QString secondText();
    // Selects the first field's whole text; true when something is selected.
    bool selectAll();
    // The lines entered so far (with lines).
    QStringList lines();
    // Empties the fields, the lines and the keys received, and puts the
    // caret in the first field.
    bool clear();
    // "v ctrl", "v ctrl+shift", ... one entry per key press, oldest first.
    QStringList keys();
    // The program takes the clipboard and serves these data, keyed by
    // target ("text": the text targets), as a browser's or a file manager's
    // copy does; true once it owns it.
    bool copy(const QJsonObject& data);
    // Makes the copies of the Ctrl+C presses held so far (copyingLate());
    // returns how many were held.
    int releaseCopies();
    qint64 processId() const { return m_script.processId(); }

private:
    GtkEntry(const QStringList& options, bool accessible);

    GtkScript m_script;
    quint32 m_windowId = 0;
};
