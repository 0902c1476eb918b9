#pragma once

#include <memory>

class CloudBackend;
class CloudOperation;
class CloudOperationQueue;

// One database of a container. Only the private database (the account's
// own) exists here. Operations run against its backend.
class CloudDatabase : public std::enable_shared_from_this<CloudDatabase> {
public:
    enum class Scope { Public = 1, Private = 2, Shared = 3 };

    CloudDatabase(Scope scope, std::shared_ptr<CloudBackend> backend);
    ~CloudDatabase();
    CloudDatabase(const CloudDatabase&) = delete;
    CloudDatabase& operator=(const CloudDatabase&) = delete;

    Scope databaseScope() const { return m_scope; }

    // Runs the operation on this database, on the database's own queue.
    void addOperation(std::shared_ptr<CloudOperation> operation);

    std::shared_ptr<CloudBackend> backend() const { return m_backend; }

private:
    Scope m_scope;
    std::shared_ptr<CloudBackend> m_backend;
    std::unique_ptr<CloudOperationQueue> m_queue;
};
