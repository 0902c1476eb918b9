/*
 * Turns a cloud error into the sentences shown to the user: what is wrong, taken from the error's
 * own message, and what to do about it, chosen by error code. describeSyncProblem fills a
 * SyncProblem, and text() joins its two parts. isRetryableSyncError is the single place that
 * decides which codes count as passing trouble.
 */
#include "sync/errors/SyncProblem.h"

QString SyncProblem::text() const
{
    // With no advice the trailing space is left off too.
    if (toDo.isEmpty())
        return what;
    return what + QLatin1Char(' ') + toDo;
}

bool isRetryableSyncError(const CloudError& error)
{
    // The advice for these three codes in describeSyncProblem promises that sync tries again by
    // itself, so this list and those cases must change together.
    return error.is(CloudErrorCode::NetworkFailure) ||
           error.is(CloudErrorCode::NetworkUnavailable) ||
           error.is(CloudErrorCode::ServiceUnavailable);
}

SyncProblem describeSyncProblem(const CloudError& error)
{
    SyncProblem problem;
    problem.what = error.message().trimmed();
    // Makes sure that the text ends like a sentence, since advice may follow it. "Server busy"
    // becomes "Server busy.", "Refused (401)" stays as it is, and a message of blanks gives way to
    // the code's name and a full stop.
    if (problem.what.isEmpty())
        problem.what = CloudError::codeName(error.code()) + QLatin1Char('.');
    else if (!problem.what.endsWith(QLatin1Char('.')) && !problem.what.endsWith(QLatin1Char(')')))
        problem.what += QLatin1Char('.');
    // Set before the early return below, so errors of another domain carry the flag as well.
    problem.retryable = isRetryableSyncError(error);
    // The switch below would read a foreign domain's number as a CloudErrorCode and could give
    // unrelated advice.
    if (!error.isCloudError()) {
        problem.toDo = QStringLiteral("Sync tries again when it is switched on next time.");
        return problem;
    }
    switch (CloudErrorCode(error.code())) {
    case CloudErrorCode::InvalidArguments:
        problem.toDo = QStringLiteral("Correct the sync server's address in Preferences, Sync "
                                      "(empty: sync within this computer only).");
        break;
    case CloudErrorCode::NotAuthenticated:
        problem.toDo = QStringLiteral("Type the password in Preferences, Sync; it is kept in the "
                                      "desktop keyring.");
        break;
    case CloudErrorCode::NetworkFailure:
    case CloudErrorCode::NetworkUnavailable:
        problem.toDo = QStringLiteral("Check that the server runs and that this computer can "
                                      "reach it. Sync tries again by itself.");
        break;
    case CloudErrorCode::ServiceUnavailable:
        problem.toDo = QStringLiteral("Sync tries again by itself.");
        break;
    case CloudErrorCode::PermissionFailure:
        problem.toDo = QStringLiteral("Choose another sync server, role or folder in Preferences, "
                                      "Sync, or ask the server's administrator to let this role "
                                      "in.");
        break;
    case CloudErrorCode::IncompatibleVersion:
        problem.toDo = QStringLiteral("Choose another sync folder or server in Preferences, "
                                      "Sync, or update Tessarine on every machine.");
        break;
    default:
        problem.toDo = QStringLiteral("Switch sync off and on again in Preferences, Sync, to try "
                                      "again.");
        break;
    }
    return problem;
}
