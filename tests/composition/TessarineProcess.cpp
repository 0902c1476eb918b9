#include "TessarineProcess.h"

#include "TestSession.h"
#include "Tools.h"

#include <QDir>

#include <algorithm>
#include <csignal>

TessarineProcess::TessarineProcess() = default;

TessarineProcess::~TessarineProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool TessarineProcess::start(bool captureErrors, const QString& program)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(captureErrors ? QProcess::ForwardedOutputChannel
                                                   : QProcess::ForwardedChannels);
    if (captureErrors)
        m_process->setReadChannel(QProcess::StandardError);
    m_process->start(program.isEmpty() ? builtProgram(QStringLiteral("Tessarine")) : program, {});
    return m_process->waitForStarted(10000);
}

QByteArray TessarineProcess::errorOutput()
{
    // Everything the program has written by now, whether or not this
    // process's event loop has run since: what it wrote before a window of
    // its own came up is read with the window.
    if (m_process->readChannel() == QProcess::StandardError)
        while (m_process->state() == QProcess::Running && m_process->waitForReadyRead(0)) {
        }
    m_errors += m_process->readAllStandardError();
    return m_errors;
}

QVector<X11Probe::Window> TessarineProcess::waitForTrayIcon(int timeoutMs)
{
    QVector<X11Probe::Window> icons;
    waitFor(
        [&] {
            icons = X11Probe::trayIconsOf(pid());
            return !icons.isEmpty() || !isRunning();
        },
        timeoutMs);
    return icons;
}

bool TessarineProcess::openStatusMenu()
{
    if (waitForTrayIcon().isEmpty())
        return false;
    // The icon can be mapped a moment before the program listens to it, and
    // the tray host may still be moving it while it lays out its panel: read
    // its place again before every click. The menu is a window that was not
    // there before the click (a window of the program may show already: the
    // keys meant for the menu went there while the menu was still to come).
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QVector<X11Probe::Window> icons = X11Probe::trayIconsOf(pid());
        if (icons.isEmpty())
            return false;
        const QVector<X11Probe::Window> before = X11Probe::visibleWindowsOf(pid());
        const QPoint centre = icons.first().geometry.center();
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        const auto menuShows = [&] {
            const QVector<X11Probe::Window> now = X11Probe::visibleWindowsOf(pid());
            return std::any_of(now.cbegin(), now.cend(), [&](const X11Probe::Window& window) {
                return !before.contains(window);
            });
        };
        if (waitFor(menuShows, 5000))
            return true;
    }
    return false;
}

bool TessarineProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool TessarineProcess::terminate()
{
    if (!isRunning())
        return false;
    ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
    return waitForFinished(10000) && m_process->exitStatus() == QProcess::NormalExit;
}

bool TessarineProcess::waitForFinished(int timeoutMs)
{
    return waitFor([&] { return !isRunning(); }, timeoutMs);
}

QVector<X11Probe::Window> TessarineProcess::waitForWindow(int timeoutMs)
{
    QVector<X11Probe::Window> windows;
    waitFor(
        [&] {
            windows = X11Probe::visibleWindowsOf(pid());
            return !windows.isEmpty() || !isRunning();
        },
        timeoutMs);
    return windows;
}

bool TessarineProcess::answerAlertUntilEnd(const X11Probe::Window& alert)
{
    for (int attempt = 0; attempt < 5 && isRunning(); ++attempt) {
        xdotool({QStringLiteral("windowactivate"), QString::number(alert.id)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        waitForFinished(2000);
    }
    return !isRunning();
}

int TessarineProcess::exitCode() const
{
    return m_process ? m_process->exitCode() : -1;
}

qint64 TessarineProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

void forgetEverything()
{
    const TestSession& session = TestSession::instance();
    QDir(session.configHome() + QStringLiteral("/Tessarine")).removeRecursively();
    QDir(session.dataHome() + QStringLiteral("/Tessarine")).removeRecursively();
    QFile::remove(session.configHome() +
                  QStringLiteral("/autostart/com.corvalstone.Tessarine.desktop"));
}

bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

uint activeWindow()
{
    const ToolResult active = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QString text = QString::fromUtf8(active.out);
    const int hash = text.lastIndexOf(QLatin1Char('#'));
    bool ok = false;
    const uint id = hash < 0 ? 0 : text.mid(hash + 1).trimmed().toUInt(&ok, 16);
    return ok ? id : 0;
}

QString windowName(uint id)
{
    const ToolResult name =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(id)});
    return QString::fromUtf8(name.out).trimmed();
}

bool isActiveWindowOf(qint64 pid)
{
    const uint id = activeWindow();
    if (id == 0)
        return false;
    for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(pid))
        if (window.id == id)
            return true;
    return false;
}
