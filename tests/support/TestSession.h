#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <string>
#include <vector>

class ChildProcess;

// The private world every test runs in: its own HOME and XDG folders, the
// machine's shared data without its applications, the project's fonts only,
// stub openers that record what they were asked to open, and, on request, an
// X11 display with a window manager, a D-Bus session bus (which starts none
// of the desktop's programs), a sound server and a tray host of its own.
// Nothing touches the developer's own session.
//
// A test of two machines of one user has a second seat: folders, display,
// bus, sound server and tray host of its own. The seat in use is this
// process's environment (HOME, the XDG folders, DISPLAY, the bus), so every
// check and every program started reaches that seat's.
class TestSession {
public:
    static TestSession& instance();

    // Called once by the test main before anything else runs.
    void setUpPrivateEnvironment();
    // Xvfb (XTEST, RECORD, XFIXES), openbox and a D-Bus session bus.
    bool startX11();
    bool ensureSessionBus();
    bool ensurePulseAudio();
    bool startTrayHost();
    // Runs another window manager (its command line) in place of the one
    // the seat runs (openbox from startX11()), and waits until it manages
    // new windows; false when it did not come up.
    bool replaceWindowManager(const std::vector<std::string>& command);
    void tearDown();

    // 0 (the first, where every test starts) or 1; the second seat's folders
    // are made on first use, its servers by the calls above.
    void useSeat(int seat);
    int seat() const { return m_current; }

    QString root() const { return current().root; }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString cacheHome() const { return root() + QStringLiteral("/cache"); }
    QString runtimeDir() const { return root() + QStringLiteral("/runtime"); }
    QString display() const { return current().display; }
    // A screenshot of the whole screen, kept with the session's files (with
    // TESSARINE_KEEP_TEST_ROOT set they outlive the tests); its file.
    QString screenshot(const QString& name) const;

    // What the stub openers (xdg-open, xdg-email, the browser) were asked to
    // open, one "program<TAB>arguments" line each, oldest first.
    QStringList openedRequests() const;
    void clearOpenedRequests();

private:
    struct Seat {
        QString root;
        QString display;
        QString busAddress;
        QString soundServer;
        std::unique_ptr<ChildProcess> xserver;
        std::unique_ptr<ChildProcess> windowManager;
        std::unique_ptr<ChildProcess> bus;
        std::unique_ptr<ChildProcess> sound;
        std::unique_ptr<ChildProcess> tray;
        void stop();
    };

    TestSession();
    ~TestSession();
    bool startWindowManager(const std::vector<std::string>& command);
    void writeStub(const QString& name);
    void shareSystemDataWithoutApplications();
    void useProjectFontsOnly();
    // The configuration of a seat's session bus; its file.
    QString writeSessionBusConfiguration() const;
    void makeFolders(const QString& root) const;
    // This process's environment: the current seat's.
    void applySeat();
    Seat& current() { return m_seats[m_current]; }
    const Seat& current() const { return m_seats[m_current]; }

    QString m_root;
    std::array<Seat, 2> m_seats;
    int m_current = 0;
};
