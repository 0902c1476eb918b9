#pragma once

#include "platform/cloud/CloudError.h"

#include <QString>

// What keeps sync from working, in the user's words: what is wrong (the
// cloud layer's message: no usable server address, no password in the
// keyring, a refused password, a server that can't be reached or has no
// free connection…) and what the user can do about it.
struct SyncProblem {
    QString what;
    QString toDo;
    // The server may answer later by itself (network, busy server): sync
    // tries again without the user.
    bool retryable = false;

    // Both, as one paragraph.
    QString text() const;
};

SyncProblem describeSyncProblem(const CloudError& error);
// Whether an operation that failed so may succeed when tried again later.
bool isRetryableSyncError(const CloudError& error);
