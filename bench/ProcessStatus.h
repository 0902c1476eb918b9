#pragma once

#include <QHash>
#include <QtGlobal>

// A field of a process's /proc status in kB: "VmRSS:" for the resident
// memory, "VmHWM:" for its peak. Without a pid, of this process. -1 when the
// status can't be read or has no such field.
qint64 processStatusKb(const char* field, qint64 pid = -1);

// A process's memory from /proc/<pid>/smaps_rollup, in kB: resident, its
// proportional share, and what is its own alone (private, "USS"). -1 each
// when it can't be read.
struct ProcessMemory {
    qint64 rssKb = -1;
    qint64 pssKb = -1;
    qint64 ussKb = -1;
    // The part of it the process wrote (heap, stacks, relocated data). The
    // rest of its private memory is pages of files that no other process
    // maps just now (a library no other running program uses), so it
    // changes with what else runs on the machine; this part does not.
    qint64 privateDirtyKb = -1;
};
ProcessMemory processMemory(qint64 pid);

// Seconds of CPU a process has used so far (user and system, all threads);
// -1 when it can't be read.
double processCpuSeconds(qint64 pid);

// How often each thread of a process has been put on a CPU so far (the
// third field of /proc/<pid>/task/<tid>/schedstat: each wake-up counts
// once), by thread id; empty when it can't be read. A thread that ended is
// gone from it with its count, so a count over a window follows the threads
// one by one (a sum over the threads at each end can even go down).
QHash<qint64, qint64> threadTimeslices(qint64 pid);

// The threads of a process; -1 when it can't be read.
int processThreads(qint64 pid);
