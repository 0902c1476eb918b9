/*
 * Builds a private desktop session under one temporary folder and points the process's environment
 * at it, so that programs started later inherit it. The private environment has to be set up
 * first, since the seats' folders lie under its root; X server, bus, window manager, sound server
 * and tray are then started on request for the current seat. Each seat keeps its own child
 * processes and addresses, and switching seats rewrites the environment from them. Teardown ends
 * the children of every seat before it removes the folder.
 */
#include "TestSession.h"

#include "ChildProcess.h"
#include "Tools.h"
#include "X11Probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Has to run before openbox starts, which reads its rc.xml then. Without a stock file nothing is
// written, and openbox is left to its own defaults.
void writeOpenboxConfiguration(const QString& configHome)
{
    // The stock configuration, less its Super+E (it starts a file manager
    // there), the emoji picker's first hot key: a first run on the session's
    // desktop meets no hot key another program holds, as on most desktops.
    // The tests of such clashes choose a window manager that holds some.
    QFile stock(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (!stock.open(QIODevice::ReadOnly))
        return;
    // The match runs across lines, as a binding spans several, and stops at the first closing tag;
    // a greedy one would cut everything up to the last binding in the file.
    static const QRegularExpression superE(QStringLiteral("<keybind key=\"W-e\">.*?</keybind>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString folder = configHome + QStringLiteral("/openbox");
    QDir().mkpath(folder);
    QFile own(folder + QStringLiteral("/rc.xml"));
    if (own.open(QIODevice::WriteOnly | QIODevice::Truncate))
        own.write(QString::fromUtf8(stock.readAll()).remove(superE).toUtf8());
}

// Replaces a value already set. The change is made in this process, so children started from here
// on inherit it, while those already running keep what they had.
void setEnv(const char* name, const QString& value)
{
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}

// Asks every 20 ms, and once more after the deadline: a condition that came true during the last
// sleep still counts, and a timeout of 0 still asks once.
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

} // namespace

TestSession& TestSession::instance()
{
    static TestSession session;
    return session;
}

TestSession::TestSession() = default;

TestSession::~TestSession()
{
    // After an explicit tearDown() this finds no children and an empty root, and does nothing
    // more.
    tearDown();
}

// Has to run before the QApplication is made, which reads the platform and font settings as it
// starts. The root comes first within it, since the folders, stubs and fonts are all placed
// beneath it.
void TestSession::setUpPrivateEnvironment()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tessarine-test-XXXXXX";
    // mkdtemp() puts the real name in place of the X's in the array itself, which is why m_root is
    // read from it afterwards. With no root, a path such as m_root + "/bin" would be the machine's
    // own /bin, so the program ends here.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_root = QString::fromLocal8Bit(pattern);
    // The first seat lives in the root itself; the others get a subfolder on their first use in
    // useSeat().
    m_seats[0].root = m_root;
    m_current = 0;
    makeFolders(m_root);
    QDir().mkpath(m_root + QStringLiteral("/bin"));

    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", configHome());
    setEnv("XDG_DATA_HOME", dataHome());
    setEnv("XDG_CACHE_HOME", cacheHome());
    setEnv("XDG_RUNTIME_DIR", runtimeDir());
    // Temporary files of this process and its children land in the root as well, and go when it
    // goes.
    setEnv("TMPDIR", m_root);
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::unsetenv("DESKTOP_SESSION");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("SESSION_MANAGER");
    ::unsetenv("PULSE_SERVER");
    // One locale whatever the developer's language (numbers, dates and
    // sorting follow it): C.UTF-8, on every Debian system. The X tools the
    // tests drive (xdotool, xclip) read and type non-ASCII text by its
    // encoding.
    setEnv("LC_ALL", QStringLiteral("C.UTF-8"));
    ::unsetenv("LANGUAGE");

    shareSystemDataWithoutApplications();
    useProjectFontsOnly();

    // The stubs find the log through this variable, while openedRequests() and
    // clearOpenedRequests() build the same path from the root: the two have to stay alike.
    setEnv("TESSARINE_TEST_OPENED_LOG", m_root + QStringLiteral("/opened.log"));
    for (const char* name : {"xdg-open", "xdg-email", "x-www-browser", "sensible-browser",
                             "www-browser", "firefox", "chromium", "kde-open", "gnome-open"})
        writeStub(QString::fromLatin1(name));
    setEnv("BROWSER", m_root + QStringLiteral("/bin/x-www-browser"));
    // The stubs' folder comes first, so that they are found before installed programs of the same
    // names; the rest of PATH still leads to the real tools.
    setEnv("PATH", m_root + QStringLiteral("/bin:") + qEnvironmentVariable("PATH"));
    // Holds until startX11() or a switch to a seat with a display sets xcb.
    setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // Web views: Chromium's sandbox refuses to run as root (CI runs tests as
    // root), and Xvfb has no GPU.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        setEnv("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--no-sandbox --disable-gpu"));
}

// Puts a mirror in place of each data folder, filled with links to its top-level entries. With the
// default list, /usr/local/share becomes system-data/0 and /usr/share system-data/1; the order is
// kept because an earlier folder takes precedence over a later one.
void TestSession::shareSystemDataWithoutApplications()
{
    // The machine's shared data as it is (MIME types, icons and themes the
    // window manager and toolkits draw with, D-Bus services, GSettings
    // schemas), but none of its applications: a test sees the desktop
    // entries it writes itself, whatever is installed here.
    QString bases = qEnvironmentVariable("XDG_DATA_DIRS");
    // The XDG base directory specification has an unset or empty variable mean these two.
    if (bases.isEmpty())
        bases = QStringLiteral("/usr/local/share:/usr/share");
    QStringList mirrors;
    for (const QString& base : bases.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString mirror =
            m_root + QStringLiteral("/system-data/") + QString::number(mirrors.size());
        QDir().mkpath(mirror);
        const QDir source(base);
        for (const QString& entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System)) {
            if (entry == QLatin1String("applications"))
                continue;
            QFile::link(source.filePath(entry), mirror + QLatin1Char('/') + entry);
        }
        mirrors << mirror;
    }
    setEnv("XDG_DATA_DIRS", mirrors.join(QLatin1Char(':')));
}

// Gives fontconfig a configuration with a font folder and a cache of its own. Fontconfig reads the
// variable when a process first uses it, so a later change would not reach fonts already set up.
void TestSession::useProjectFontsOnly()
{
    // Only the fonts the project's packages install: another font on the
    // machine (a desktop's Noto Sans) would change every text's width.
    const QString fonts = m_root + QStringLiteral("/fonts");
    QDir().mkpath(fonts + QStringLiteral("/files"));
    for (const char* file :
         {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf",
          "truetype/dejavu/DejaVuSansMono.ttf", "truetype/dejavu/DejaVuSansMono-Bold.ttf",
          "truetype/dejavu/DejaVuSerif.ttf", "truetype/dejavu/DejaVuSerif-Bold.ttf",
          "truetype/noto/NotoColorEmoji.ttf"}) {
        const QString path = QStringLiteral("/usr/share/fonts/") + QLatin1String(file);
        QFile::link(path, fonts + QStringLiteral("/files/") + QFileInfo(path).fileName());
    }
    // The folder's path is escaped on its way into the XML, where a plain & or < would make the
    // file unreadable to the parser.
    QFile config(fonts + QStringLiteral("/fonts.conf"));
    config.open(QIODevice::WriteOnly);
    // The system's rules (generic families, hinting) apply to these fonts.
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                                "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n"
                                "  <dir>%1/files</dir>\n"
                                "  <cachedir>%1/cache</cachedir>\n"
                                "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                "</fontconfig>\n")
                     .arg(fonts.toHtmlEscaped())
                     .toUtf8());
    config.close();
    setEnv("FONTCONFIG_FILE", config.fileName());
}

void TestSession::makeFolders(const QString& root) const
{
    // mkpath() leaves the permissions to the umask, but a runtime folder must be open to its owner
    // alone, hence the chmod after it.
    for (const char* folder : {"/home", "/config", "/data", "/cache", "/runtime"})
        QDir().mkpath(root + QLatin1String(folder));
    ::chmod((root + QStringLiteral("/runtime")).toLocal8Bit().constData(), 0700);
}

// Moves the process to another seat's folders, display, bus and sound server. Nothing happens for
// the seat in use, for an index out of range, or while there is no root. The first visit makes the
// seat's folders, and later ones find its root set and reuse them; its servers are not started
// here.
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

// Sets only what differs between seats. PATH, the fonts, the mirrored system data and the log of
// opened links stay shared by all of them.
void TestSession::applySeat()
{
    const Seat& seat = current();
    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", configHome());
    setEnv("XDG_DATA_HOME", dataHome());
    setEnv("XDG_CACHE_HOME", cacheHome());
    setEnv("XDG_RUNTIME_DIR", runtimeDir());
    // A seat that has not started one of its servers has an empty address for it. The variable is
    // then removed, or programs would go on reaching the server of the seat left behind.
    const auto setOrClear = [](const char* name, const QString& value) {
        if (value.isEmpty())
            ::unsetenv(name);
        else
            setEnv(name, value);
    };
    setOrClear("DISPLAY", seat.display);
    setOrClear("DBUS_SESSION_BUS_ADDRESS", seat.busAddress);
    setOrClear("PULSE_SERVER", seat.soundServer);
    // Counts for programs started from now on; a QApplication that already exists keeps its
    // platform.
    setEnv("QT_QPA_PLATFORM",
           seat.display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
}

// One script serves all the names, since it takes its own from $0. Called as "xdg-open a.txt", it
// adds a line with xdg-open, a tab and a.txt to the log, and opens nothing.
void TestSession::writeStub(const QString& name)
{
    QFile stub(m_root + QStringLiteral("/bin/") + name);
    stub.open(QIODevice::WriteOnly);
    stub.write(
        "#!/bin/sh\n"
        "printf '%s\\t%s\\n' \"$(basename \"$0\")\" \"$*\" >> \"$TESSARINE_TEST_OPENED_LOG\"\n");
    stub.close();
    // Without the execute bit the search through PATH would pass the stub by and find an installed
    // program of that name.
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The log's lines, oldest first, each with the stub's name, a tab and its arguments. There is no
// log until a stub has been called, which gives an empty list.
QStringList TestSession::openedRequests() const
{
    QFile log(m_root + QStringLiteral("/opened.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Removing the file is enough, as the next stub to run creates it again with its append.
void TestSession::clearOpenedRequests()
{
    QFile::remove(m_root + QStringLiteral("/opened.log"));
}

// Brings up the server, the bus and the window manager in that order, each needing what the
// earlier steps put in the environment. A seat that already has a display returns true at once.
bool TestSession::startX11()
{
    Seat& seat = current();
    if (!seat.display.isEmpty())
        return true;
    // The server picks a free display number itself and writes it to this pipe once it is ready.
    // Test programs running at once therefore don't compete for a number, and reading it is also
    // the wait for the server.
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    seat.xserver = std::make_unique<ChildProcess>();
    const std::string displayFd = std::to_string(fds[1]);
    // The server needs the write end open under the number named in its arguments. Our copy is
    // closed right after, so that a server which ends early leaves no writer and the read meets
    // the end of the pipe. Without -noreset the server would reset, its root window's properties
    // included, whenever the last client disconnects.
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
    // The server writes the bare number: 99 becomes the display ":99".
    seat.display = QStringLiteral(":") + QString::fromStdString(number);
    setEnv("DISPLAY", seat.display);
    setEnv("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    // The bus comes before the window manager, so that it and whatever it launches inherit the
    // bus's address.
    if (!ensureSessionBus())
        return false;

    writeOpenboxConfiguration(configHome());
    return startWindowManager({"openbox", "--sm-disable"});
}

// Waits in two steps, up to 15 s for the announcement and about 20 s for a managed window. Needs
// the seat's display in the environment. On failure the process object stays with the seat until
// the next start or teardown replaces it.
bool TestSession::startWindowManager(const std::vector<std::string>& command)
{
    Seat& seat = current();
    // Serves the messages only; front() of an empty command would be undefined.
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

// The X server, its display number and the bus stay as they are; only the window manager changes.
// False when the seat has no X server yet.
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

// Starts the seat's bus on the first call. The pointer doubles as the mark that a bus is there, so
// a failed start clears it, and the next call tries again.
bool TestSession::ensureSessionBus()
{
    Seat& seat = current();
    if (seat.bus)
        return true;
    // Works as in startX11(): the daemon prints its address into the pipe once it listens, and the
    // read waits for that.
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    seat.bus = std::make_unique<ChildProcess>();
    // With --nofork the daemon stays the very process started here, so that ending the child ends
    // the bus; a daemon that forked would live on without it.
    const bool started = seat.bus->start(
        {"dbus-daemon", "--config-file=" + writeSessionBusConfiguration().toStdString(), "--nofork",
         "--nopidfile", "--print-address=" + std::to_string(fds[1])},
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

// Fills a folder with links to the services allowed, then writes a configuration that names it
// after the seat's own data folder, so a service file a test puts there is found first. Returns
// the configuration's path.
QString TestSession::writeSessionBusConfiguration() const
{
    // The machine's session services (the accessibility bus, dconf, the
    // keyring...), but none that starts a program of the desktop a test
    // never asks for and a program of ours would start through the bus
    // where one is installed: the desktop portal (with its document store,
    // a file system mounted in the session's folders) asked for the colour
    // scheme, a file manager asked to show a file. Read in the order the
    // bus reads the folders: the first file of a name counts.
    const QString services = root() + QStringLiteral("/dbus/services");
    QDir().mkpath(services);
    // The variable names the mirrors by now, whose dbus-1 entries lead to the real folders.
    // /usr/share is added last, so it only fills in what they lack; files already linked are
    // passed over below.
    QStringList bases = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    bases << QStringLiteral("/usr/share");
    for (const QString& base : std::as_const(bases)) {
        const QDir folder(base + QStringLiteral("/dbus-1/services"));
        for (const QFileInfo& file :
             folder.entryInfoList({QStringLiteral("*.service")}, QDir::Files | QDir::Readable)) {
            const QString link = services + QLatin1Char('/') + file.fileName();
            if (QFileInfo::exists(link))
                continue;
            QFile entry(file.filePath());
            if (!entry.open(QIODevice::ReadOnly))
                continue;
            // The name inside the file decides, since the file may be called something else:
            // Name=org.freedesktop.portal.Desktop begins with a prefix below and is left out. A
            // file without such a line yields an empty name and is linked.
            static const QRegularExpression nameLine(QStringLiteral("^Name=(\\S+)"),
                                                     QRegularExpression::MultilineOption);
            const QString name = nameLine.match(QString::fromUtf8(entry.readAll())).captured(1);
            if (name.startsWith(QLatin1String("org.freedesktop.portal.")) ||
                name.startsWith(QLatin1String("org.freedesktop.impl.portal.")) ||
                name == QLatin1String("org.freedesktop.FileManager1"))
                continue;
            QFile::link(file.filePath(), link);
        }
    }
    // The machine's session bus otherwise, with its limits.
    const QString file = root() + QStringLiteral("/dbus/session.conf");
    QFile config(file);
    // Only the two service folders given here are searched. Adding the
    // standard_session_servicedirs element would bring back the services left out above.
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                         "1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n"
                         "  <type>session</type>\n"
                         "  <keep_umask/>\n"
                         "  <listen>unix:tmpdir=/tmp</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  <servicedir>%1/dbus-1/services</servicedir>\n"
                         "  <servicedir>%2</servicedir>\n"
                         "  <policy context=\"default\">\n"
                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "  </policy>\n"
                         "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
                         "  <limit name=\"max_incoming_unix_fds\">250000000</limit>\n"
                         "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
                         "  <limit name=\"max_outgoing_unix_fds\">250000000</limit>\n"
                         "  <limit name=\"max_message_size\">1000000000</limit>\n"
                         "  <limit name=\"service_start_timeout\">120000</limit>\n"
                         "  <limit name=\"auth_timeout\">240000</limit>\n"
                         "  <limit name=\"pending_fd_timeout\">150000</limit>\n"
                         "  <limit name=\"max_completed_connections\">100000</limit>\n"
                         "  <limit name=\"max_incomplete_connections\">10000</limit>\n"
                         "  <limit name=\"max_connections_per_user\">100000</limit>\n"
                         "  <limit name=\"max_pending_service_starts\">10000</limit>\n"
                         "  <limit name=\"max_names_per_connection\">50000</limit>\n"
                         "  <limit name=\"max_match_rules_per_connection\">50000</limit>\n"
                         "  <limit name=\"max_replies_per_connection\">50000</limit>\n"
                         "</busconfig>\n")
                         .arg(dataHome(), services)
                         .toUtf8());
    return file;
}

// Starts a sound server that needs no hardware: what programs play goes into a null sink, and the
// same sound comes back as the microphone's.
bool TestSession::ensurePulseAudio()
{
    Seat& seat = current();
    if (seat.sound)
        return true;
    // The socket's path is chosen here, so unlike the display and the bus there is nothing to read
    // back: the wait below ends when the file appears.
    const QString socket = runtimeDir() + QStringLiteral("/pulse/native");
    QDir().mkpath(runtimeDir() + QStringLiteral("/pulse"));
    seat.sound = std::make_unique<ChildProcess>();
    const std::string native =
        "module-native-protocol-unix auth-anonymous=1 socket=" + socket.toStdString();
    // The -n option skips the machine's start script, so only the modules named here are loaded.
    // Their order counts: the microphone is made from the sink's monitor, which exists only once
    // the sink does. The idle time of -1 keeps the server up while no program is connected.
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

// Call it after startX11(), as the tray needs the seat's display. Once it returns true, a tray
// host has been seen on that display.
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

// The tray and the window manager go before the X server they draw on, and the bus goes last.
// Empty pointers and addresses let the servers be started anew, and have applySeat() clear the
// variables. The seat's root is left to tearDown().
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

// The children go first, as they may still be writing into the folder. The environment is not put
// back: HOME and the others go on naming the old root, so code that relies on them belongs before
// this call.
void TestSession::tearDown()
{
    for (Seat& seat : m_seats)
        seat.stop();
    // An empty root must not get this far, since a QDir with an empty path means the current
    // folder. The variable keeps the folder whatever its value, even an empty one, so that logs
    // and screenshots can be looked at afterwards.
    if (!m_root.isEmpty() && !qEnvironmentVariableIsSet("TESSARINE_KEEP_TEST_ROOT"))
        QDir(m_root).removeRecursively();
    m_root.clear();
    for (Seat& seat : m_seats)
        seat.root.clear();
    m_current = 0;
}

// Takes the whole screen of the current display with ImageMagick, which picks the format by the
// suffix: "shot.png" gives a PNG in the root. The path is returned whether or not a picture was
// taken, so the caller has to look for the file.
QString TestSession::screenshot(const QString& name) const
{
    const QString file = m_root + QLatin1Char('/') + name;
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return file;
}
