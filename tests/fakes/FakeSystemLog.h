#pragma once

#include "platform/syslog/SystemLog.h"

#include <QMutex>
#include <QStringList>

// Records the lines written to the system log as "<level> <category>: <line>"
// with level "debug" or "error".
class FakeSystemLog : public SystemLog {
public:
    void write(Level level, const QString& category, const QString& line) override;

    QStringList lines() const;
    // The error lines only, without their level.
    QStringList errors() const;

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
