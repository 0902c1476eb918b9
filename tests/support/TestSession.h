#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ChildProcess;

// The private world every test runs in: its own HOME and XDG folders, stub
// openers that record what they were asked to open, and, on request, an X11
// display with a window manager, a D-Bus session bus, a sound server and a
// tray host of its own. Nothing touches the developer's own session.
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
    void tearDown();

    QString root() const { return m_root; }
    QString home() const { return m_root + QStringLiteral("/home"); }
    QString configHome() const { return m_root + QStringLiteral("/config"); }
    QString dataHome() const { return m_root + QStringLiteral("/data"); }
    QString cacheHome() const { return m_root + QStringLiteral("/cache"); }
    QString runtimeDir() const { return m_root + QStringLiteral("/runtime"); }
    QString display() const { return m_display; }
    // A screenshot of the whole screen, kept with the session's files (with
    // TESSARINE_KEEP_TEST_ROOT set they outlive the tests); its file.
    QString screenshot(const QString& name) const;

    // What the stub openers (xdg-open, xdg-email, the browser) were asked to
    // open, one "program<TAB>arguments" line each, oldest first.
    QStringList openedRequests() const;
    void clearOpenedRequests();

private:
    TestSession();
    ~TestSession();
    void writeStub(const QString& name);

    QString m_root;
    QString m_display;
    std::unique_ptr<ChildProcess> m_xserver;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_bus;
    std::unique_ptr<ChildProcess> m_sound;
    std::unique_ptr<ChildProcess> m_tray;
};
