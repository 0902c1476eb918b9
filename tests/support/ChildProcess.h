#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A daemon the test session starts (Xvfb, a window manager, a bus). It dies
// with the test process even when the test crashes, and is stopped when this
// object goes away.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the program; `keepFd` stays open in the child (for -displayfd
    // and --print-address). Returns false when it could not be started.
    bool start(const std::vector<std::string>& argv, int keepFd = -1, bool quiet = true);
    // What the next start() gives the program on its standard input (then
    // end of file); nothing by default.
    void setInput(std::string input) { m_input = std::move(input); }
    void stop();
    bool isRunning() const;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_input;
};

// Reads one line from the pipe within the time limit ("" on timeout).
std::string readLineFrom(int fd, int timeoutMs);
