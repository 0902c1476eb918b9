#pragma once

#include <QtGlobal>

// A field of a process's /proc status in kB: "VmRSS:" for the resident
// memory, "VmHWM:" for its peak. Without a pid, of this process. -1 when the
// status can't be read or has no such field.
qint64 processStatusKb(const char* field, qint64 pid = -1);
