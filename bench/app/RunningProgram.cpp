/*
 * Runs a program as a child process and observes it through its X11 windows and CPU time. start
 * comes first, since the waits poll by the child's process id. stop and killHard do nothing when
 * no child is running, so the destructor can call stop after either.
 */
#include "RunningProgram.h"

#include "Tools.h"
#include "bench/ProcessStatus.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

QString RunningProgram::tessarineProgram()
{
    const QString other = qEnvironmentVariable("TESSARINE_BENCH_PROGRAM");
    return other.isEmpty() ? builtProgram(QStringLiteral("Tessarine")) : other;
}

RunningProgram::~RunningProgram()
{
    stop();
}

bool RunningProgram::start(const QString& program, const QStringList& arguments)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program.isEmpty() ? tessarineProgram() : program, arguments);
    // True means the process was launched, not that its icon is up; waitForIcon covers that.
    return m_process->waitForStarted(10000);
}

QVector<X11Probe::Window> RunningProgram::waitForIcon(int timeoutMs)
{
    QVector<X11Probe::Window> icons;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && isRunning()) {
        icons = X11Probe::trayIconsOf(pid());
        if (!icons.isEmpty())
            break;
        QThread::usleep(500);
    }
    return icons;
}

double RunningProgram::openTrayMenu(const QPoint& icon, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The button stays down while the window is awaited. The timer already runs, so xdotool's own
    // start-up is part of the figure.
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    const bool shown =
        waitFor([&] { return !X11Probe::visibleWindowsOf(pid()).isEmpty(); }, timeoutMs);
    // Taken before the release and Escape, so closing the menu is not counted.
    const double ms = shown ? double(timer.nsecsElapsed()) / 1e6 : -1;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    // Waits for the window to go, or the next call could take it for a new menu.
    waitFor([&] { return X11Probe::visibleWindowsOf(pid()).isEmpty(); }, 10000);
    return ms;
}

double RunningProgram::waitUntilQuiet(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    double before = processCpuSeconds(pid());
    while (timer.elapsed() < timeoutMs) {
        QThread::msleep(1000);
        const double now = processCpuSeconds(pid());
        if (now < 0)
            break;
        // CPU seconds used over about one second: from 1.20 to 1.25 is 0.05 and waits on, from
        // 1.25 to 1.26 is 0.01 and ends.
        if (now - before < 0.03)
            break;
        before = now;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void RunningProgram::stop(int graceMs)
{
    if (!isRunning())
        return;
    ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
    if (!m_process->waitForFinished(graceMs)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void RunningProgram::killHard()
{
    if (!isRunning())
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
}

bool RunningProgram::isRunning() const
{
    // The null test covers calls made before start.
    return m_process && m_process->state() == QProcess::Running;
}

qint64 RunningProgram::pid() const
{
    return m_process ? m_process->processId() : 0;
}
