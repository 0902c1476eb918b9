#pragma once

#include <QString>

#include <memory>

class ChildProcess;

// Orca, Debian's screen reader, on the test session's own display and D-Bus,
// as a blind user runs it: speech-dispatcher started first, its sound sent
// to a null ALSA device, then Orca without braille. Orca listens to every
// key on the accessibility bus and answers for each, and reads the
// clipboard whenever it changes. Its debug log goes to the session's files.
class ScreenReader {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // True once Orca listens to the keys; why not in `error` otherwise.
    bool start(QString* error);
    void stop();

private:
    std::unique_ptr<ChildProcess> m_speech;
    std::unique_ptr<ChildProcess> m_orca;
};
