#pragma once

#include <QList>

#include <functional>

// Work that waits for what is under way (pastes, trigger expansions): a
// count of what has begun and not ended, and the work asked for meanwhile,
// run in order once the last of them ends. GUI thread only.
class WaitingWork {
public:
    void begin() { ++m_underWay; }
    // Ends one; the last to end runs the work that waits.
    void end();
    // Runs the work once nothing is under way; at once when nothing is.
    void after(std::function<void()> work);

private:
    int m_underWay = 0;
    QList<std::function<void()>> m_waiting;
};
