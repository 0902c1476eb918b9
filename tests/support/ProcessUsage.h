#pragma once

#include <QtGlobal>

// What a running process uses, read from /proc.
namespace ProcessUsage {

// A field of the process's status in kB: "VmRSS:" for its resident memory,
// "VmHWM:" for its peak; -1 when it can't be read.
qint64 statusKb(qint64 pid, const char* field);
// Seconds of CPU the process has used so far (user and system); -1 when it
// can't be read.
double cpuSeconds(qint64 pid);
// Waits until the process has used less than a twentieth of a CPU for half
// a second (what it started has ended), or timeoutMs has passed.
void waitUntilQuiet(qint64 pid, int timeoutMs);

} // namespace ProcessUsage
