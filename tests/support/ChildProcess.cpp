/*
 * Runs a helper program as a child in a process group of its own and ends it with that group.
 * start() forks and prepares the child's signals and descriptors before exec; isRunning() and
 * stop() both reap through waitpid(), so each must cope with a child the other has already
 * collected. readLineFrom() serves pipes such as the one passed as keepFd.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const std::vector<std::string>& argv, int keepFd, bool quiet)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int input[2] = {-1, -1};
    if (!m_input.empty() && ::pipe(input) != 0)
        return false;
    // Taken before the fork: if the parent dies before prctl() takes effect, no death signal
    // comes, and the child notices by its changed parent.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        if (quiet) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        // After the quiet redirection, so that the input pipe replaces /dev/null.
        if (input[0] >= 0)
            ::dup2(input[0], STDIN_FILENO);
        // This also closes the child's copy of the pipe's write end; with it open, the program
        // would never see end of file on its input.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                ::close(fd);
        // Clears close-on-exec, which would otherwise close the descriptor at execvp().
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // Set before the input is written, so stop() can still end the child when the write fails. A
    // program that cannot be executed is not reported here: its child exits with 127.
    m_pid = pid;
    if (input[1] >= 0) {
        ::close(input[0]);
        const ssize_t written = ::write(input[1], m_input.data(), m_input.size());
        ::close(input[1]);
        if (written != ssize_t(m_input.size()))
            return false;
    }
    return true;
}

bool ChildProcess::isRunning() const
{
    if (m_pid <= 0)
        return false;
    return ::waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void ChildProcess::stop()
{
    // Without a child m_pid is -1, and kill() given -1 would signal every process it may reach.
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGTERM);
    ::kill(m_pid, SIGTERM);
    // Up to 100 waits of 20 ms give the program about 2 s to end by itself before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        const pid_t done = ::waitpid(m_pid, nullptr, WNOHANG);
        // ECHILD means isRunning() has already reaped the child.
        if (done == m_pid || (done < 0 && errno == ECHILD)) {
            ::kill(-m_pid, SIGKILL);
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string readLineFrom(int fd, int timeoutMs)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (::poll(&pfd, 1, static_cast<int>(left > 0 ? left : 0)) <= 0)
            break;
        // Byte by byte, so that nothing after the newline is taken from the pipe.
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line.push_back(c);
    }
    // At the time limit or end of file, whatever came without a newline is returned.
    return line;
}
