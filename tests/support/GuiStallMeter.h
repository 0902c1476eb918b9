#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// How long the GUI thread went without turning its event loop while the
// meter ran: a precise timer asks to run every millisecond, and the gap
// between two of its turns is a stall of that length. Made on the GUI
// thread; it measures from start() to stop() while the event loop turns
// (QEventLoop::exec(), processEvents()).
class GuiStallMeter {
public:
    // Gaps over `notableMs` are counted and told to onStall.
    explicit GuiStallMeter(double notableMs = 50);

    // Forgets what an earlier run measured.
    void start();
    // Counts the gap up to now as well.
    void stop();

    double longestMs() const { return double(m_longestNs) / 1e6; }
    // The most processor time the GUI thread itself spent within one gap:
    // what its own work held it, without the time a busy machine gave other
    // programs meanwhile.
    double longestBusyMs() const { return double(m_longestBusyNs) / 1e6; }
    // The GUI thread's processor time so far (of the thread that asks).
    static qint64 threadCpuNs();
    int notableStalls() const { return m_notable; }
    // Told each notable gap as it ends (for a trace of where they happen).
    std::function<void(double gapMs)> onStall;

private:
    void tick();

    double m_notableMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestBusyNs = 0;
    int m_notable = 0;
};
