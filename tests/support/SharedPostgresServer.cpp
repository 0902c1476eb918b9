// tessarine_test_postgres start|stop: the PostgreSQL server one CTest run
// shares between the test programs that require the fixture "postgres".
//
// "start" (the fixture's set-up) makes a cluster kept by a process of its
// own, announces its port in PostgresCluster::sharedServerFile() for the
// CTest process that ran it, and returns once the server answers. The keeper
// stops the server and removes the cluster when "stop" (the clean-up) asks,
// or when that CTest process has gone, however it ended.

#include "ChildProcess.h"
#include "PostgresCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void askToStop(int)
{
    stopAsked = 1;
}

bool alive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The keeper: runs in a new session, its output nowhere (CTest waits for the
// set-up's output to end), and tells the set-up how the start went.
[[noreturn]] void keep(int argc, char** argv, pid_t run, const QString& announce, int report)
{
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::signal(SIGTERM, askToStop);
    std::signal(SIGINT, askToStop);
    std::signal(SIGHUP, askToStop);

    QCoreApplication application(argc, argv);
    PostgresCluster cluster;
    PostgresCluster::Options options;
    options.ownServer = true;
    QString error;
    QByteArray outcome;
    if (cluster.start(&error, options)) {
        QSaveFile file(announce);
        if (file.open(QIODevice::WriteOnly) &&
            file.write(QByteArray::number(cluster.port()) + '\n' +
                       QByteArray::number(qint64(::getpid())) + '\n') > 0 &&
            file.commit())
            outcome = "ok " + QByteArray::number(cluster.port()) + '\n';
        else
            outcome = "error: " + announce.toUtf8() + " can't be written\n";
    } else {
        outcome = "error: " + error.toUtf8() + '\n';
    }
    const ssize_t told = ::write(report, outcome.constData(), size_t(outcome.size()));
    ::close(report);
    if (told > 0 && outcome.startsWith("ok")) {
        while (!stopAsked && alive(run) && cluster.isRunning())
            QThread::msleep(200);
    }
    QFile::remove(announce);
    cluster.stop();
    ::_exit(0);
}

int start(int argc, char** argv, pid_t run, const QString& announce)
{
    QDir().mkpath(QFileInfo(announce).path());
    // What an earlier run of the same CTest process left goes first.
    QFile old(announce);
    if (old.open(QIODevice::ReadOnly)) {
        old.readLine();
        const pid_t keeper = pid_t(old.readLine().trimmed().toLongLong());
        old.close();
        if (alive(keeper))
            ::kill(keeper, SIGTERM);
        QFile::remove(announce);
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        return 1;
    }
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        std::perror("fork");
        return 1;
    }
    if (keeper == 0) {
        ::close(fds[0]);
        keep(argc, argv, run, announce, fds[1]);
    }
    ::close(fds[1]);
    // initdb and the first answer; slow on a loaded machine.
    const std::string line = readLineFrom(fds[0], 240000);
    ::close(fds[0]);
    if (line.rfind("ok ", 0) == 0) {
        std::printf("PostgreSQL for this run on 127.0.0.1:%s\n", line.substr(3).c_str());
        return 0;
    }
    std::fprintf(stderr, "The run's PostgreSQL server did not start: %s\n",
                 line.empty() ? "no answer" : line.c_str());
    ::kill(keeper, SIGTERM);
    return 1;
}

int stop(const QString& announce)
{
    QFile file(announce);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("No PostgreSQL server of this run is left.\n");
        return 0;
    }
    file.readLine();
    const pid_t keeper = pid_t(file.readLine().trimmed().toLongLong());
    file.close();
    if (alive(keeper)) {
        ::kill(keeper, SIGTERM);
        for (int i = 0; i < 300 && alive(keeper); ++i)
            QThread::msleep(100);
    }
    QFile::remove(announce);
    if (alive(keeper)) {
        std::fprintf(stderr, "The run's PostgreSQL keeper (pid %d) did not stop.\n", int(keeper));
        return 1;
    }
    std::printf("The run's PostgreSQL server has stopped.\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const pid_t run = ::getppid();
    const QString announce = PostgresCluster::sharedServerFile(run);
    if (announce.isEmpty() ||
        (command != QLatin1String("start") && command != QLatin1String("stop"))) {
        std::fprintf(stderr, "usage: TESSARINE_TEST_SERVERS=<folder> %s start|stop\n", argv[0]);
        return 2;
    }
    return command == QLatin1String("start") ? start(argc, argv, run, announce) : stop(announce);
}
