/*
 * Answers questions about the account without blocking the caller: each request runs on a backend
 * worker, which reads the account and then posts the completion to the main thread. The private
 * database is made once with the container and shares its backend.
 */
#include "platform/cloud/CloudContainer.h"

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/core/Dispatch.h"

namespace {

// The zone of user records.
const CloudRecordZoneID userRecordZone{QStringLiteral("_defaultZone")};

} // namespace

// The database takes m_backend, not the parameter, which has been moved from by then; this relies
// on m_backend being declared before m_private.
CloudContainer::CloudContainer(QString identifier, std::shared_ptr<CloudBackend> backend)
    : m_identifier(std::move(identifier)), m_backend(std::move(backend)),
      m_private(std::make_shared<CloudDatabase>(CloudDatabase::Scope::Private, m_backend))
{}

CloudContainer::~CloudContainer() = default;

void CloudContainer::accountStatus(AccountStatusCompletion completion)
{
    // The job captures its own pointer to the backend and not the container, so the container may
    // be destroyed while the request is pending.
    std::shared_ptr<CloudBackend> backend = m_backend;
    backend->submit([backend, completion = std::move(completion)] {
        const CloudBackend::Account account = backend->account();
        Dispatch::mainAsync([account, completion] {
            if (completion)
                completion(account.status, account.error);
        });
    });
}

void CloudContainer::fetchUserRecordID(UserRecordIDCompletion completion)
{
    std::shared_ptr<CloudBackend> backend = m_backend;
    backend->submit([backend, completion = std::move(completion)] {
        const CloudBackend::Account account = backend->account();
        std::optional<CloudRecordID> id;
        std::optional<CloudError> error = account.error;
        // An ID needs both an available account and a non-empty name. Otherwise the backend's own
        // error is passed on, and only when it gave none is NotAuthenticated made up here, so the
        // completion gets an ID or an error.
        if (account.status == CloudAccountStatus::Available && !account.userRecordName.isEmpty())
            id = CloudRecordID(account.userRecordName, userRecordZone);
        else if (!error)
            error = CloudError(
                CloudErrorCode::NotAuthenticated,
                QStringLiteral("No account is signed in at %1").arg(backend->location()));
        Dispatch::mainAsync([id, error, completion] {
            if (completion)
                completion(id, error);
        });
    });
}
