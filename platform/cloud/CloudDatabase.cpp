/*
 * Binds an operation to this database, then hands it to the database's own queue; a null operation
 * is ignored.
 */
#include "platform/cloud/CloudDatabase.h"

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/CloudOperationQueue.h"

CloudDatabase::CloudDatabase(Scope scope, std::shared_ptr<CloudBackend> backend)
    : m_scope(scope), m_backend(std::move(backend)),
      m_queue(std::make_unique<CloudOperationQueue>())
{}

CloudDatabase::~CloudDatabase() = default;

void CloudDatabase::addOperation(std::shared_ptr<CloudOperation> operation)
{
    if (!operation)
        return;
    // A shared_ptr must already own this database, else shared_from_this() throws.
    operation->setDatabase(shared_from_this());
    m_queue->addOperation(std::move(operation));
}
