#pragma once

#include <QList>

#include <memory>

class CloudOperation;

// Runs cloud operations: each added operation runs on its database's
// backend, several at a time, and is listed here from the moment it is added
// until its completion is about to run. Use it from the GUI thread. The
// queue may go away before its operations end; they still complete.
class CloudOperationQueue {
public:
    CloudOperationQueue();
    ~CloudOperationQueue();
    CloudOperationQueue(const CloudOperationQueue&) = delete;
    CloudOperationQueue& operator=(const CloudOperationQueue&) = delete;

    // An operation without a database completes at once with an "invalid
    // arguments" error.
    void addOperation(std::shared_ptr<CloudOperation> operation);

    // The operations waiting or running, in the order they were added.
    QList<std::shared_ptr<CloudOperation>> operations() const;
    int operationCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
