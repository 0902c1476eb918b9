#pragma once

#include "platform/syslog/SystemLog.h"

// The system log through syslog(3), user facility: "<category>: <line>".
class Syslog : public SystemLog {
public:
    void write(Level level, const QString& category, const QString& line) override;
};
