#pragma once

#include <QProcess>
#include <QString>
#include <QVector>

#include <memory>

#include "X11Probe.h"

// The real Tessarine program, started by a test in the test's own session.
class TessarineProcess {
public:
    TessarineProcess();
    ~TessarineProcess();

    // With captureErrors, what the program writes to its error output is
    // kept for errorOutput() instead of being passed on. `program`: another
    // copy of the program (an installed one) instead of the built one.
    bool start(bool captureErrors = false, const QString& program = QString());
    // All the program has written to its error output so far (read from the
    // pipe now: a line written before what the test saw of the program is
    // there).
    QByteArray errorOutput();
    // Waits for the tray icon; empty when none appeared in time.
    QVector<X11Probe::Window> waitForTrayIcon(int timeoutMs = 20000);
    // Clicks the tray icon until a menu window shows; false when none did.
    bool openStatusMenu();
    bool isRunning() const;
    // SIGTERM, then waits for the end; true when it ended normally.
    bool terminate();
    bool waitForFinished(int timeoutMs);
    // Waits for a window of the program (an alert); empty when none came or
    // the program ended first.
    QVector<X11Probe::Window> waitForWindow(int timeoutMs = 20000);
    // Presses Return in the program's alert until the program ends (a new
    // window may not hold the keyboard yet); true when it ended.
    bool answerAlertUntilEnd(const X11Probe::Window& alert);
    int exitCode() const;
    qint64 pid() const;
    QProcess& process() { return *m_process; }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_errors;
};

// Removes the program's settings, store and autostart entry of this session.
void forgetEverything();
// xdotool with arguments; true when it ran.
bool xdotool(const QStringList& arguments);
// The window the window manager has made active, by its X11 id; 0 when none.
uint activeWindow();
// The title of a window, by its X11 id.
QString windowName(uint id);
// Whether the window manager has made a window of that process the active
// window (what the key monitor goes by when it forgets what was typed).
bool isActiveWindowOf(qint64 pid);
