/*
 * Keeps an error's domain, code and message in a data block that copies share, with two optional
 * extras: a table of per-item errors and a record from the server. The setters write through
 * QSharedDataPointer, which first gives this object its own block when others share it, so a
 * change doesn't show in other copies. The readers go through const access and cause no such copy.
 */
#include "platform/cloud/CloudError.h"

// Copying this block copies only the pointer to the partial table, so two blocks may share one
// table. That is sound because setPartialErrors() puts a new table in place and leaves the old one
// unedited.
class CloudErrorData : public QSharedData {
public:
    QString domain;
    int code = 0;
    QString message;
    // Held apart so an error may hold errors.
    std::shared_ptr<QHash<CloudItemID, CloudError>> partial;
    std::optional<CloudRecord> serverRecord;
};

// A default error is a real one, InternalError with an empty message, and not a "no error" state;
// callers express that with an empty optional.
CloudError::CloudError() : d(new CloudErrorData)
{
    d->domain = CloudDomain;
    d->code = int(CloudErrorCode::InternalError);
}

CloudError::CloudError(CloudErrorCode code, const QString& message) : d(new CloudErrorData)
{
    d->domain = CloudDomain;
    d->code = int(code);
    d->message = message;
}

CloudError::CloudError(const QString& domain, int code, const QString& message)
    : d(new CloudErrorData)
{
    d->domain = domain;
    d->code = code;
    d->message = message;
}

// Defaulted here and not in the header, because QSharedDataPointer needs the complete
// CloudErrorData to copy or release it.
CloudError::CloudError(const CloudError&) = default;
CloudError& CloudError::operator=(const CloudError&) = default;
CloudError::~CloudError() = default;

QString CloudError::domain() const
{
    return d->domain;
}

int CloudError::code() const
{
    return d->code;
}

QString CloudError::message() const
{
    return d->message;
}

// The enum has int as its fixed underlying type, so casting any int is well defined; a number
// without a case, such as 5, leaves the switch and gives "Error".
QString CloudError::codeName(int code)
{
    switch (CloudErrorCode(code)) {
    case CloudErrorCode::InternalError:
        return QStringLiteral("Internal Error");
    case CloudErrorCode::PartialFailure:
        return QStringLiteral("Partial Failure");
    case CloudErrorCode::NetworkUnavailable:
        return QStringLiteral("Network Unavailable");
    case CloudErrorCode::NetworkFailure:
        return QStringLiteral("Network Failure");
    case CloudErrorCode::ServiceUnavailable:
        return QStringLiteral("Service Unavailable");
    case CloudErrorCode::NotAuthenticated:
        return QStringLiteral("Not Authenticated");
    case CloudErrorCode::PermissionFailure:
        return QStringLiteral("Permission Failure");
    case CloudErrorCode::UnknownItem:
        return QStringLiteral("Unknown Item");
    case CloudErrorCode::InvalidArguments:
        return QStringLiteral("Invalid Arguments");
    case CloudErrorCode::ServerRecordChanged:
        return QStringLiteral("Server Record Changed");
    case CloudErrorCode::ServerRejectedRequest:
        return QStringLiteral("Server Rejected Request");
    case CloudErrorCode::AssetFileNotFound:
        return QStringLiteral("Asset File Not Found");
    case CloudErrorCode::IncompatibleVersion:
        return QStringLiteral("Incompatible Version");
    case CloudErrorCode::OperationCancelled:
        return QStringLiteral("Operation Cancelled");
    case CloudErrorCode::ChangeTokenExpired:
        return QStringLiteral("Change Token Expired");
    case CloudErrorCode::BatchRequestFailed:
        return QStringLiteral("Batch Request Failed");
    case CloudErrorCode::ZoneNotFound:
        return QStringLiteral("Zone Not Found");
    case CloudErrorCode::LimitExceeded:
        return QStringLiteral("Limit Exceeded");
    case CloudErrorCode::ReferenceViolation:
        return QStringLiteral("Reference Violation");
    }
    return QStringLiteral("Error");
}

QString CloudError::description() const
{
    QString line = QStringLiteral("<%1 %2").arg(d->domain).arg(d->code);
    // Another domain may use the same numbers with other meanings, so the words are added for the
    // cloud domain only.
    if (isCloudError())
        line += QStringLiteral(" \"%1\"").arg(codeName(d->code));
    if (!d->message.isEmpty())
        line += QStringLiteral(": ") + d->message;
    // For example, partialFailure() with two items gives <CKErrorDomain 2 "Partial Failure":
    // Failed to modify some items (2 failed items)>.
    if (d->partial && !d->partial->isEmpty())
        line += QStringLiteral(" (%1 failed items)").arg(d->partial->size());
    return line + QLatin1Char('>');
}

QHash<CloudItemID, CloudError> CloudError::partialErrorsByItemID() const
{
    // An empty result means either no table or an empty one; hasPartialErrors() tells them apart,
    // being true for an empty table that was set.
    return d->partial ? *d->partial : QHash<CloudItemID, CloudError>();
}

bool CloudError::hasPartialErrors() const
{
    return d->partial != nullptr;
}

void CloudError::setPartialErrors(const QHash<CloudItemID, CloudError>& errors)
{
    d->partial = std::make_shared<QHash<CloudItemID, CloudError>>(errors);
}

std::optional<CloudRecord> CloudError::serverRecord() const
{
    return d->serverRecord;
}

void CloudError::setServerRecord(const CloudRecord& record)
{
    d->serverRecord = record;
}

// The table isn't checked: an empty one still yields a PartialFailure error, so call this only
// when something failed.
CloudError CloudError::partialFailure(const QHash<CloudItemID, CloudError>& errors)
{
    CloudError error(CloudErrorCode::PartialFailure, QStringLiteral("Failed to modify some items"));
    error.setPartialErrors(errors);
    return error;
}
