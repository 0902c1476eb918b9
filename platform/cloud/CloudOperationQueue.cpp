/*
 * Takes each operation from the GUI thread to a backend worker and back. addOperation() lists it
 * and submits execute(), then a task posted to the main thread takes it off the list and runs its
 * callbacks. The list lives in a State that those tasks share, so they can outlive the queue.
 */
#include "platform/cloud/CloudOperationQueue.h"

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudOperation.h"
#include "platform/core/Dispatch.h"

#include <QMutex>

struct CloudOperationQueue::State {
    mutable QMutex mutex;
    QList<std::shared_ptr<CloudOperation>> operations;

    void remove(const std::shared_ptr<CloudOperation>& operation)
    {
        QMutexLocker locker(&mutex);
        // Takes off one entry only, so an operation added twice stays listed until its second
        // completion.
        operations.removeOne(operation);
    }
};

CloudOperationQueue::CloudOperationQueue() : m_state(std::make_shared<State>()) {}

CloudOperationQueue::~CloudOperationQueue() = default;

void CloudOperationQueue::addOperation(std::shared_ptr<CloudOperation> operation)
{
    if (!operation)
        return;
    {
        QMutexLocker locker(&m_state->mutex);
        m_state->operations.append(operation);
    }
    // Captures the state and not the queue, and holds the operation until its callbacks have run.
    auto finish = [state = m_state, operation](std::optional<CloudError> failure) {
        Dispatch::mainAsync([state, operation, failure] {
            // Removal and the finished flag come first, so a callback that looks at the queue no
            // longer finds this entry and reads isFinished() as true. The mutex is free again by
            // then, so the callback can add another operation.
            state->remove(operation);
            operation->m_finished = true;
            if (failure)
                operation->deliverFailure(*failure);
            else
                operation->deliver();
        });
    };
    const std::shared_ptr<CloudDatabase> database = operation->database();
    if (!database) {
        finish(CloudError(CloudErrorCode::InvalidArguments,
                          QStringLiteral("the operation has no database")));
        return;
    }
    std::shared_ptr<CloudBackend> backend = database->backend();
    backend->submit([backend, operation, finish] {
        operation->execute(*backend);
        finish(std::nullopt);
    });
}

QList<std::shared_ptr<CloudOperation>> CloudOperationQueue::operations() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->operations;
}

int CloudOperationQueue::operationCount() const
{
    QMutexLocker locker(&m_state->mutex);
    return int(m_state->operations.size());
}
