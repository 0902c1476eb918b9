#pragma once

#include "platform/cloud/CloudAccountStatus.h"
#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudIdentifiers.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CloudBackend;
class CloudDatabase;

// The application's cloud container: the account's status and user record,
// and its private database. Completions run on the GUI thread.
class CloudContainer {
public:
    using AccountStatusCompletion =
        std::function<void(CloudAccountStatus status, const std::optional<CloudError>& error)>;
    using UserRecordIDCompletion = std::function<void(const std::optional<CloudRecordID>& id,
                                                      const std::optional<CloudError>& error)>;

    CloudContainer(QString identifier, std::shared_ptr<CloudBackend> backend);
    ~CloudContainer();
    CloudContainer(const CloudContainer&) = delete;
    CloudContainer& operator=(const CloudContainer&) = delete;

    QString containerIdentifier() const { return m_identifier; }

    // Asks whether the account can be used; only Available lets sync run.
    void accountStatus(AccountStatusCompletion completion);
    // The signed-in account's user record ID.
    void fetchUserRecordID(UserRecordIDCompletion completion);

    std::shared_ptr<CloudDatabase> privateCloudDatabase() const { return m_private; }

private:
    QString m_identifier;
    std::shared_ptr<CloudBackend> m_backend;
    std::shared_ptr<CloudDatabase> m_private;
};
