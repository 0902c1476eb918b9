#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// How long a running program leaves a window manager's _NET_WM_PING
// unanswered: the wait a desktop sees before it greys the program's windows
// as not responding. Measured from the outside, on an X connection and a
// thread of its own: one window of the program (its tray icon) is pinged
// again as soon as the last ping is answered, and each answer comes once the
// program's GUI thread has turned its event loop. Beside the wait, the
// processor time the program's GUI thread spent within it is read from
// /proc, so a busy machine that slows the program down does not pass for
// the program's own work.
class WindowPingMeter {
public:
    explicit WindowPingMeter(qint64 pid);
    ~WindowPingMeter();
    WindowPingMeter(const WindowPingMeter&) = delete;
    WindowPingMeter& operator=(const WindowPingMeter&) = delete;

    // Starts pinging the window (an X11 id); false when there is no X
    // connection. Forgets what an earlier run measured.
    bool start(uint32_t window);
    // Stops; a ping still unanswered counts up to now.
    void stop();

    // The longest wait for an answer so far, in milliseconds.
    double longestMs() const;
    // The most processor time the GUI thread spent within one wait.
    double longestBusyMs() const;
    // How many pings were answered.
    int answered() const;

private:
    void run(uint32_t window);
    void note(qint64 waitNs, qint64 busyNs);
    // The processor time of the program's main thread so far; -1 when it
    // can't be read.
    qint64 guiThreadCpuNs() const;

    qint64 m_pid;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    qint64 m_longestNs = 0;
    qint64 m_longestBusyNs = 0;
    int m_answered = 0;
};
