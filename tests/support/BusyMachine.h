#pragma once

#include <sched.h>

#include <memory>
#include <vector>

class ChildProcess;

// The machine busy, as a user's may be while they type: while this lives,
// the test session (this process and every program started from it, the
// display server, the screen reader, the program under test and the one it
// types into, with all their threads) runs on one processor, which it
// shares with `spinners` processes that do nothing but spin. The programs
// started meanwhile run there as well. How busy that is does not depend on
// how many processors the machine has, and the test programs that run
// beside it keep the others.
class BusyMachine {
public:
    explicit BusyMachine(int spinners);
    ~BusyMachine();
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    // False when the session could not be moved or a spinner not started
    // (then the session runs as before).
    bool isBusy() const { return m_busy; }

private:
    void end();

    cpu_set_t m_allowed;
    std::vector<std::unique_ptr<ChildProcess>> m_spinners;
    bool m_busy = false;
};
