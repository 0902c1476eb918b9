#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class QProcess;
class TemporaryFiles;

// Runs a user script once, without blocking: the source goes to a private
// temporary file (removed after the run), the script type's interpreter gets
// [that file, the input] as its arguments, in a process group of its own.
// Both output streams are read as they come, each up to a megabyte; a run
// ends when the interpreter exits, when stop() is called or after the time
// limit, and the whole process group ends with it, so children left holding
// the pipes end too. finished() gives the text to show: the standard output
// when there is any, else the standard error without the temporary folder's
// path, followed by a line saying why the run ended early or what was cut.
class ScriptRunner : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kOutputLimit = 1 << 20;
    static constexpr int kDefaultTimeLimitMs = 30'000;

    explicit ScriptRunner(TemporaryFiles& files, QObject* parent = nullptr);
    ~ScriptRunner() override;

    // The interpreter of a script type: "Python" /usr/bin/python3, "Shell"
    // /bin/sh; empty for any other type.
    static QString interpreterFor(const QString& type);
    // Typographic double quotes become plain ones.
    static QString plainQuotes(const QString& source);

    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    // Runs scripts of the type with another interpreter.
    void setInterpreter(const QString& type, const QString& path);
    // Starts a run; false when one is running. A run that can't start
    // (input holding NUL, no file written, no interpreter) ends at once
    // with finished() and a message.
    bool run(const QString& source, const QString& type, const QString& input);
    void stop();
    bool isRunning() const { return m_process != nullptr; }

Q_SIGNALS:
    void started();
    void finished(const QString& shown);

private:
    enum class Ending { exited, stopped, timedOut, notStarted };
    void readOutput();
    void end(Ending ending, const QString& message = QString());
    void killGroup();

    TemporaryFiles& m_files;
    int m_timeLimitMs = kDefaultTimeLimitMs;
    QProcess* m_process = nullptr;
    qint64 m_group = 0;
    QString m_path;
    QString m_interpreter;
    QHash<QString, QString> m_interpreters;
    QByteArray m_out;
    QByteArray m_err;
    bool m_cut = false;
    Ending m_ending = Ending::exited;
    QTimer m_limit;
};
