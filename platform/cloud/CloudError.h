#pragma once

#include "platform/cloud/CloudIdentifiers.h"
#include "platform/cloud/CloudRecord.h"

#include <QHash>
#include <QSharedDataPointer>
#include <QString>

#include <optional>

// The numbers of the cloud errors, as the sync code tells them apart.
enum class CloudErrorCode : int {
    InternalError = 1,
    PartialFailure = 2,
    NetworkUnavailable = 3,
    NetworkFailure = 4,
    ServiceUnavailable = 6,
    NotAuthenticated = 9,
    PermissionFailure = 10,
    UnknownItem = 11,
    InvalidArguments = 12,
    ServerRecordChanged = 14,
    ServerRejectedRequest = 15,
    AssetFileNotFound = 16,
    IncompatibleVersion = 18,
    OperationCancelled = 20,
    ChangeTokenExpired = 21,
    BatchRequestFailed = 22,
    ZoneNotFound = 26,
    LimitExceeded = 27,
    ReferenceViolation = 31,
};

class CloudErrorData;

// An error of a cloud operation. A partial failure (code 2) carries one error
// per failed item, keyed by the record, zone or subscription ID; "server
// record changed" (14) carries the server's version of the record. Errors of
// this layer are in the cloud domain; an error of another domain stands for a
// failure outside it.
class CloudError {
public:
    static constexpr QLatin1StringView CloudDomain{"CKErrorDomain"};

    CloudError();
    CloudError(CloudErrorCode code, const QString& message);
    // An error of another domain, for failures outside the cloud layer.
    CloudError(const QString& domain, int code, const QString& message);
    CloudError(const CloudError&);
    CloudError& operator=(const CloudError&);
    ~CloudError();

    QString domain() const;
    bool isCloudError() const { return domain() == CloudDomain; }
    int code() const;
    bool is(CloudErrorCode code) const { return isCloudError() && this->code() == int(code); }
    QString message() const;
    // The code's own words ("Zone Not Found").
    static QString codeName(int code);
    // One line: domain, code, its words and the message; a partial failure
    // also counts its items.
    QString description() const;

    QHash<CloudItemID, CloudError> partialErrorsByItemID() const;
    bool hasPartialErrors() const;
    void setPartialErrors(const QHash<CloudItemID, CloudError>& errors);

    std::optional<CloudRecord> serverRecord() const;
    void setServerRecord(const CloudRecord& record);

    // Builds a partial failure from per-item errors.
    static CloudError partialFailure(const QHash<CloudItemID, CloudError>& errors);

private:
    QSharedDataPointer<CloudErrorData> d;
};
