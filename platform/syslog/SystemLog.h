#pragma once

#include <QString>

// The system log (the journal or syslog): for lines an administrator looks
// for later, not for the console. Thread-safe.
class SystemLog {
public:
    enum class Level { Debug, Error };

    virtual ~SystemLog() = default;

    // One line, tagged with the part of the program that writes it.
    virtual void write(Level level, const QString& category, const QString& line) = 0;
};
