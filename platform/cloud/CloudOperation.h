#pragma once

#include "platform/cloud/CloudError.h"

#include <QString>

#include <atomic>
#include <memory>

class CloudBackend;
class CloudDatabase;

// One request to a cloud database. Set its database (or add it to a
// database directly) and its callbacks, then add it to an operation queue.
// Its I/O runs on a worker thread of the database's backend; its callbacks
// and completion run on the GUI thread, in that order, once.
class CloudOperation {
public:
    virtual ~CloudOperation();

    // An operation has no name unless one is set (a null string).
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    std::shared_ptr<CloudDatabase> database() const { return m_database; }
    void setDatabase(std::shared_ptr<CloudDatabase> database) { m_database = std::move(database); }

    bool isFinished() const { return m_finished.load(); }

protected:
    friend class CloudOperationQueue;
    // The request, on a worker thread.
    virtual void execute(CloudBackend& backend) = 0;
    // The callbacks and the completion with the result of execute(), on the
    // GUI thread.
    virtual void deliver() = 0;
    // The completion with an error, when the operation could not run.
    virtual void deliverFailure(const CloudError& error) = 0;

private:
    QString m_name;
    std::shared_ptr<CloudDatabase> m_database;
    std::atomic<bool> m_finished{false};
};
