#pragma once

#include "platform/cloud/CloudError.h"
#include "sync/errors/CloudOperationType.h"

#include <QList>
#include <QString>

#include <optional>

// The one filter of every cloud operation's error. It reports on the console
// what is worth reporting and returns the error when the caller must act on
// it, or nothing when the caller may go on as if the operation succeeded:
// no error; a partial failure when no affected items are given, or when none
// of them has a per-item error; an unknown item in a deletion; an error of
// another domain (after its line). The per-item error of the first affected
// item that has one is handled as a whole error. "Change token expired" and
// "zone not found" of a change fetch come back without a line. `alert`
// changes nothing the user sees: cloud errors reach the console only.
std::optional<CloudError> handleSyncError(const std::optional<CloudError>& error,
                                          CloudOperationType operation,
                                          const std::optional<QList<CloudItemID>>& affectedIDs,
                                          bool alert);

// The per-item branch: one line by code, and the error back (nothing for an
// unknown item in a deletion).
std::optional<CloudError> handlePartialError(const CloudError& error, CloudOperationType operation,
                                             bool alert);

// Queues the message on the GUI thread, where nothing is shown.
void showErrorAlert(const QString& message);
