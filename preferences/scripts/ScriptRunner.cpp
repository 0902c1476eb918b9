/*
 * Runs one script at a time in a child process and reports the outcome as text. run() checks the
 * input, picks the interpreter, writes the file and starts the process; from there signals drive
 * the run, and a stop or a timeout only notes the reason in m_ending and kills the process group.
 * The process's own finished signal then collects the remaining output and calls end(), which
 * clears the run's state before it emits finished().
 */
#include "preferences/scripts/ScriptRunner.h"

#include "foundation/utilities/TemporaryFiles.h"
#include "platform/core/UserEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Appends what fits under the limit; true when something was left out.
bool appendBounded(QByteArray& into, const QByteArray& more)
{
    // Near the limit of 1048576 bytes a piece is split: with 1048000 held and 1000 coming, room is
    // 576, so 576 are added and true is returned. With a full buffer room is 0, and an empty piece
    // still returns false.
    const qint64 room = ScriptRunner::kOutputLimit - into.size();
    if (room >= more.size()) {
        into.append(more);
        return false;
    }
    if (room > 0)
        into.append(more.left(room));
    return true;
}

QString decoded(const QByteArray& bytes, bool* valid)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work as the result is turned into a QString, so hasError() can be asked
    // only after this line.
    QString text = decoder(bytes);
    *valid = !decoder.hasError();
    return text;
}

} // namespace

ScriptRunner::ScriptRunner(TemporaryFiles& files, QObject* parent) : QObject(parent), m_files(files)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        m_ending = Ending::timedOut;
        killGroup();
    });
}

ScriptRunner::~ScriptRunner()
{
    if (m_process) {
        // Cut off first, so that the process ending below can't call back into a runner that is
        // being destroyed.
        disconnect(m_process, nullptr, this, nullptr);
        killGroup();
        m_process->waitForFinished(1000);
        delete m_process;
        m_files.remove(m_path);
    }
}

QString ScriptRunner::interpreterFor(const QString& type)
{
    if (type == QLatin1String("Python"))
        return QStringLiteral("/usr/bin/python3");
    if (type == QLatin1String("Shell"))
        return QStringLiteral("/bin/sh");
    return QString();
}

void ScriptRunner::setInterpreter(const QString& type, const QString& path)
{
    m_interpreters.insert(type, path);
}

QString ScriptRunner::plainQuotes(const QString& source)
{
    QString plain = source;
    plain.replace(QChar(0x201C), QLatin1Char('"'));
    plain.replace(QChar(0x201D), QLatin1Char('"'));
    return plain;
}

bool ScriptRunner::run(const QString& source, const QString& type, const QString& input)
{
    if (m_process)
        return false;
    m_out.clear();
    m_err.clear();
    m_cut = false;
    m_ending = Ending::exited;
    // An interpreter set with setInterpreter() goes before the built-in one; a type with neither
    // gives an empty path and is refused below.
    m_interpreter = m_interpreters.value(type, interpreterFor(type));
    if (input.contains(QChar(0))) {
        Q_EMIT finished(QStringLiteral("The input holds a NUL character, which no argument can "
                                       "carry. Remove it and run the script again."));
        return true;
    }
    if (m_interpreter.isEmpty()) {
        Q_EMIT finished(QStringLiteral("Scripts of the type \"%1\" can't be run.").arg(type));
        return true;
    }
    m_path = m_files.writeTempScriptFile(plainQuotes(source), type == QLatin1String("Python")
                                                                  ? QStringLiteral("py")
                                                                  : QStringLiteral("sh"));
    if (m_path.isEmpty()) {
        Q_EMIT finished(QStringLiteral("The script could not be written to a temporary file; "
                                       "nothing was run."));
        return true;
    }

    m_process = new QProcess(this);
    m_process->setProgram(m_interpreter);
    m_process->setArguments({m_path, input});
    m_process->setInputChannelMode(QProcess::ManagedInputChannel);
    m_process->setProcessEnvironment(UserEnvironment::environment());
    // A group of its own, so that stopping the script ends its children.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ScriptRunner::readOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &ScriptRunner::readOutput);
    // QProcess sends no finished signal when the start fails, so that case has to end the run
    // here.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(Ending::notStarted, QStringLiteral("The interpreter %1 could not be started: %2")
                                        .arg(m_interpreter, m_process->errorString()));
    });
    connect(m_process, &QProcess::finished, this, [this] {
        // Whatever the script started and left behind goes with it.
        killGroup();
        readOutput();
        end(m_ending);
    });
    connect(m_process, &QProcess::started, this, [this] {
        // setpgid(0, 0) made the child the leader of its group, so its process id is also the
        // group's number.
        m_group = m_process->processId();
        // A script that reads its standard input meets the end at once instead of waiting.
        m_process->closeWriteChannel();
        if (m_timeLimitMs > 0)
            m_limit.start(m_timeLimitMs);
        Q_EMIT started();
        // Stopped while it was starting.
        if (m_ending == Ending::stopped)
            killGroup();
    });
    m_process->start();
    return true;
}

void ScriptRunner::stop()
{
    if (!m_process)
        return;
    // While the process is still starting, m_group is 0 and killGroup() does nothing; the reason
    // noted here makes the started handler kill it.
    m_ending = Ending::stopped;
    killGroup();
}

void ScriptRunner::killGroup()
{
    // kill() with 0 would signal this program's own process group, so nothing is sent until a
    // group is known.
    if (m_group > 0)
        ::kill(pid_t(-m_group), SIGKILL);
}

void ScriptRunner::readOutput()
{
    if (!m_process)
        return;
    // The call stands before the ||, since a cut noted earlier would otherwise skip the read.
    m_cut = appendBounded(m_out, m_process->readAllStandardOutput()) || m_cut;
    m_cut = appendBounded(m_err, m_process->readAllStandardError()) || m_cut;
}

void ScriptRunner::end(Ending ending, const QString& message)
{
    if (!m_process)
        return;
    m_limit.stop();
    QProcess* process = m_process;
    // Cleared early: a second call returns at the guard above, and a slot of finished() finds the
    // runner free for a new run.
    m_process = nullptr;
    m_group = 0;
    disconnect(process, nullptr, this, nullptr);
    process->deleteLater();
    m_files.remove(m_path);

    QString shown;
    bool valid = true;
    if (ending == Ending::notStarted) {
        shown = message;
    } else if (!m_out.isEmpty()) {
        shown = decoded(m_out, &valid);
    } else {
        shown = decoded(m_err, &valid);
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!folder.isEmpty())
            shown.remove(folder + QLatin1Char('/'));
    }
    QStringList notes;
    if (!valid)
        notes << QStringLiteral("[The output is not valid UTF-8; what couldn't be read shows as "
                                "\uFFFD.]");
    if (m_cut)
        notes << QStringLiteral("[Only the first megabyte of the output is shown.]");
    if (ending == Ending::stopped)
        notes << QStringLiteral("[The script was stopped.]");
    if (ending == Ending::timedOut)
        notes << QStringLiteral("[The script was stopped after %1 seconds.]")
                     .arg(m_timeLimitMs / 1000.0);
    if (!notes.isEmpty()) {
        if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n')))
            shown += QLatin1Char('\n');
        shown += notes.join(QLatin1Char('\n'));
    }
    // Done before the signal, since a slot may start a run that sets m_path again.
    m_path.clear();
    Q_EMIT finished(shown);
}
