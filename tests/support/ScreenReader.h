#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ChildProcess;

// Orca, Debian's screen reader, on the test session's own display and D-Bus,
// as a blind user runs it: speech-dispatcher started first, its sound sent
// to a null ALSA device, then Orca without braille. Orca listens to every
// key on the accessibility bus and answers for each, and reads the
// clipboard whenever it changes. Its debug log goes to the session's files;
// what it says is read from there.
class ScreenReader {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // True once Orca listens to the keys; why not in `error` otherwise.
    bool start(QString* error);
    // The session as a desktop where no screen reader has run yet: the
    // accessibility bus's service says accessibility is off (as Orca's
    // start turns it on), and the display names no accessibility bus (as
    // the bus's start names one). True once it is so.
    static bool turnAccessibilityOff();
    void stop();

    // What Orca has said since it started, one utterance each, oldest first,
    // as it sent them to speech ("Title: text.", "tab ").
    QStringList spoken();
    // Waits until Orca, after its first `after` utterances, has said these
    // in a row; true when it did. `heard`: all it said after those first
    // ones.
    bool waitToSay(const QStringList& utterances, qsizetype after, int timeoutMs,
                   QStringList* heard = nullptr);
    // What Orca has said since the last call of this or heardUntil().
    QStringList newlySpoken();
    // Waits until Orca says something that holds `words`; everything it
    // said since the last newlySpoken() or heardUntil() (also when it never
    // said the words before the time was up).
    QStringList heardUntil(const QString& words, int timeoutMs);

private:
    std::unique_ptr<ChildProcess> m_speech;
    std::unique_ptr<ChildProcess> m_orca;
    QString m_log;
    // How far the log has been read, and the utterances read from it.
    qint64 m_read = 0;
    QStringList m_spoken;
    // How many of them newlySpoken() has handed out.
    qsizetype m_heard = 0;
};
