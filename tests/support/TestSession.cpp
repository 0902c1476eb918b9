#include "TestSession.h"

#include "ChildProcess.h"
#include "Tools.h"
#include "X11Probe.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void setEnv(const char* name, const QString& value)
{
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}

template <typename Predicate> bool waitUntil(Predicate predicate, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return predicate();
}

// Whether the locale the session inherits encodes text as UTF-8.
bool inheritsUtf8Locale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value.toLower().contains("utf-8") || value.toLower().contains("utf8");
    }
    return false;
}

} // namespace

TestSession& TestSession::instance()
{
    static TestSession session;
    return session;
}

TestSession::TestSession() = default;

TestSession::~TestSession()
{
    tearDown();
}

void TestSession::setUpPrivateEnvironment()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tessarine-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_root = QString::fromLocal8Bit(pattern);
    m_seats[0].root = m_root;
    m_current = 0;
    makeFolders(m_root);
    QDir().mkpath(m_root + QStringLiteral("/bin"));

    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", configHome());
    setEnv("XDG_DATA_HOME", dataHome());
    setEnv("XDG_CACHE_HOME", cacheHome());
    setEnv("XDG_RUNTIME_DIR", runtimeDir());
    setEnv("TMPDIR", m_root);
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::unsetenv("DESKTOP_SESSION");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("SESSION_MANAGER");
    ::unsetenv("PULSE_SERVER");
    // The X tools the tests drive (xdotool, xclip) read and type non-ASCII
    // text by the locale's encoding; a bare system (a container, a CI runner)
    // has no locale set. C.UTF-8 is on every Debian system.
    if (!inheritsUtf8Locale())
        setEnv("LC_ALL", QStringLiteral("C.UTF-8"));

    setEnv("TESSARINE_TEST_OPENED_LOG", m_root + QStringLiteral("/opened.log"));
    for (const char* name : {"xdg-open", "xdg-email", "x-www-browser", "sensible-browser",
                             "www-browser", "firefox", "chromium", "kde-open", "gnome-open"})
        writeStub(QString::fromLatin1(name));
    setEnv("BROWSER", m_root + QStringLiteral("/bin/x-www-browser"));
    setEnv("PATH", m_root + QStringLiteral("/bin:") + qEnvironmentVariable("PATH"));
    setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // Web views: Chromium's sandbox refuses to run as root (CI runs tests as
    // root), and Xvfb has no GPU.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        setEnv("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--no-sandbox --disable-gpu"));
}

void TestSession::makeFolders(const QString& root) const
{
    for (const char* folder : {"/home", "/config", "/data", "/cache", "/runtime"})
        QDir().mkpath(root + QLatin1String(folder));
    ::chmod((root + QStringLiteral("/runtime")).toLocal8Bit().constData(), 0700);
}

void TestSession::useSeat(int seat)
{
    if (seat == m_current || seat < 0 || seat >= int(m_seats.size()) || m_root.isEmpty())
        return;
    m_current = seat;
    if (current().root.isEmpty()) {
        current().root = m_root + QStringLiteral("/seat") + QString::number(seat);
        makeFolders(current().root);
    }
    applySeat();
}

void TestSession::applySeat()
{
    const Seat& seat = current();
    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", configHome());
    setEnv("XDG_DATA_HOME", dataHome());
    setEnv("XDG_CACHE_HOME", cacheHome());
    setEnv("XDG_RUNTIME_DIR", runtimeDir());
    const auto setOrClear = [](const char* name, const QString& value) {
        if (value.isEmpty())
            ::unsetenv(name);
        else
            setEnv(name, value);
    };
    setOrClear("DISPLAY", seat.display);
    setOrClear("DBUS_SESSION_BUS_ADDRESS", seat.busAddress);
    setOrClear("PULSE_SERVER", seat.soundServer);
    setEnv("QT_QPA_PLATFORM",
           seat.display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
}

void TestSession::writeStub(const QString& name)
{
    QFile stub(m_root + QStringLiteral("/bin/") + name);
    stub.open(QIODevice::WriteOnly);
    stub.write(
        "#!/bin/sh\n"
        "printf '%s\\t%s\\n' \"$(basename \"$0\")\" \"$*\" >> \"$TESSARINE_TEST_OPENED_LOG\"\n");
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList TestSession::openedRequests() const
{
    QFile log(m_root + QStringLiteral("/opened.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestSession::clearOpenedRequests()
{
    QFile::remove(m_root + QStringLiteral("/opened.log"));
}

bool TestSession::startX11()
{
    Seat& seat = current();
    if (!seat.display.isEmpty())
        return true;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    seat.xserver = std::make_unique<ChildProcess>();
    const std::string displayFd = std::to_string(fds[1]);
    const bool started = seat.xserver->start(
        {"Xvfb", "-displayfd", displayFd, "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
         "+extension", "RECORD", "+extension", "XTEST", "+extension", "XFIXES", "-noreset"},
        fds[1]);
    ::close(fds[1]);
    const std::string number = started ? readLineFrom(fds[0], 15000) : std::string();
    ::close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "test session: Xvfb did not start\n");
        return false;
    }
    seat.display = QStringLiteral(":") + QString::fromStdString(number);
    setEnv("DISPLAY", seat.display);
    setEnv("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    if (!ensureSessionBus())
        return false;

    return startWindowManager({"openbox", "--sm-disable"});
}

bool TestSession::startWindowManager(const std::vector<std::string>& command)
{
    Seat& seat = current();
    const char* name = command.empty() ? "" : command.front().c_str();
    seat.windowManager = std::make_unique<ChildProcess>();
    if (!seat.windowManager->start(command) ||
        !waitUntil([] { return X11Probe::windowManagerRunning(); }, 15000)) {
        std::fprintf(stderr, "test session: %s did not start\n", name);
        return false;
    }
    // A window manager announces itself before it handles windows; one
    // mapped in between is never managed. Wait until a window of ours is.
    if (!waitUntil([] { return X11Probe::windowManagerManagesNewWindows(1000); }, 20000)) {
        std::fprintf(stderr, "test session: %s does not manage windows\n", name);
        return false;
    }
    return true;
}

bool TestSession::replaceWindowManager(const std::vector<std::string>& command)
{
    Seat& seat = current();
    if (seat.display.isEmpty())
        return false;
    // The last one has ended when stop() returns; the root window may still
    // name its check window, but only the new one manages new windows.
    if (seat.windowManager)
        seat.windowManager->stop();
    return startWindowManager(command);
}

bool TestSession::ensureSessionBus()
{
    Seat& seat = current();
    if (seat.bus)
        return true;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    seat.bus = std::make_unique<ChildProcess>();
    const bool started = seat.bus->start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--print-address=" + std::to_string(fds[1])},
                                         fds[1]);
    ::close(fds[1]);
    const std::string address = started ? readLineFrom(fds[0], 15000) : std::string();
    ::close(fds[0]);
    if (address.empty()) {
        std::fprintf(stderr, "test session: dbus-daemon did not start\n");
        seat.bus.reset();
        return false;
    }
    seat.busAddress = QString::fromStdString(address);
    setEnv("DBUS_SESSION_BUS_ADDRESS", seat.busAddress);
    return true;
}

bool TestSession::ensurePulseAudio()
{
    Seat& seat = current();
    if (seat.sound)
        return true;
    const QString socket = runtimeDir() + QStringLiteral("/pulse/native");
    QDir().mkpath(runtimeDir() + QStringLiteral("/pulse"));
    seat.sound = std::make_unique<ChildProcess>();
    const std::string native =
        "module-native-protocol-unix auth-anonymous=1 socket=" + socket.toStdString();
    if (!seat.sound->start({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                            "--use-pid-file=no", "--disable-shm=yes", "--load=" + native,
                            "--load=module-null-sink sink_name=tessarine_test_sink",
                            // The microphone: what is played into the sink. (Programs
                            // list no monitor of a sink as a microphone.)
                            "--load=module-remap-source master=tessarine_test_sink.monitor "
                            "source_name=tessarine_test_microphone",
                            "--load=module-always-sink"})) {
        seat.sound.reset();
        return false;
    }
    seat.soundServer = QStringLiteral("unix:") + socket;
    setEnv("PULSE_SERVER", seat.soundServer);
    if (!waitUntil([&] { return QFile::exists(socket); }, 15000)) {
        std::fprintf(stderr, "test session: pulseaudio did not start\n");
        return false;
    }
    return true;
}

bool TestSession::startTrayHost()
{
    Seat& seat = current();
    if (seat.tray)
        return true;
    seat.tray = std::make_unique<ChildProcess>();
    if (!seat.tray->start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                           "--height", "24", "--SetDockType", "true", "--expand", "true"}) ||
        !waitUntil([] { return X11Probe::trayHostRunning(); }, 15000)) {
        std::fprintf(stderr, "test session: trayer did not start\n");
        return false;
    }
    return true;
}

void TestSession::Seat::stop()
{
    tray.reset();
    sound.reset();
    windowManager.reset();
    xserver.reset();
    bus.reset();
    display.clear();
    busAddress.clear();
    soundServer.clear();
}

void TestSession::tearDown()
{
    for (Seat& seat : m_seats)
        seat.stop();
    if (!m_root.isEmpty() && !qEnvironmentVariableIsSet("TESSARINE_KEEP_TEST_ROOT"))
        QDir(m_root).removeRecursively();
    m_root.clear();
    for (Seat& seat : m_seats)
        seat.root.clear();
    m_current = 0;
}

QString TestSession::screenshot(const QString& name) const
{
    const QString file = m_root + QLatin1Char('/') + name;
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return file;
}
