#pragma once

#include "X11Probe.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// A program started by a benchmark in its session and measured from the
// outside, the way a user meets it.
class RunningProgram {
public:
    RunningProgram() = default;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    // Tessarine without a program: the built one, or another build of it
    // named by $TESSARINE_BENCH_PROGRAM (to compare two builds).
    bool start(const QString& program = QString(), const QStringList& arguments = {});
    static QString tessarineProgram();
    // The program's tray icons once there are some; empty when none came in
    // time or the program ended.
    QVector<X11Probe::Window> waitForIcon(int timeoutMs);
    // A press on the tray icon at `icon` until a window of the program (its
    // menu) is on the screen: the milliseconds from the press, or -1 when
    // none showed within timeoutMs. The menu is then let go and closed with
    // Escape.
    double openTrayMenu(const QPoint& icon, int timeoutMs);
    // Waits until the program has used less than 3 % of a CPU for a whole
    // second (or the time is up); the milliseconds waited.
    double waitUntilQuiet(int timeoutMs = 120000);
    // SIGTERM and a wait for the end (SIGKILL after graceMs).
    void stop(int graceMs = 10000);
    // SIGKILL, as a crash or an out-of-memory kill ends it.
    void killHard();
    bool isRunning() const;
    qint64 pid() const;

private:
    std::unique_ptr<QProcess> m_process;
};
