/*
 * Feeds hand-built errors to handleSyncError and checks its two results: the error it hands back
 * and the lines it writes to the console. The first test walks a table in which each row pairs an
 * error with an operation and the items the caller cares about, and runs each row with the alert
 * flag off and on. The second test gives two affected items an error each, to show which one
 * decides. The last test pins the number and console name of operation kinds, the names that also
 * begin the general error lines.
 */
#include "ConsoleCapture.h"

#include "sync/errors/SyncErrorHandling.h"

#include <gtest/gtest.h>

namespace {

const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};
// Built from appZone, so it has to stay below it: constants in one file are initialized from top
// to bottom.
const CloudRecordID clipRecord{QStringLiteral("A1"), appZone};

// Files one error under one item's ID. The item may be a record or a zone, as the rows below use
// both.
CloudError partial(const CloudItemID& item, const CloudError& error)
{
    return CloudError::partialFailure({{item, error}});
}

// The text is the same for each code, so two errors made here differ only by their code.
CloudError code(CloudErrorCode code)
{
    return CloudError(code, QStringLiteral("the server said so"));
}

// The alert flag is not part of a row, because both of its values must give the same outcome.
struct Case {
    const char* name;
    std::optional<CloudError> error;
    CloudOperationType operation;
    // No list and a list without a match end alike for a partial failure: an error filed under A1
    // is dropped both when nothing is named and when only B2 is.
    std::optional<QList<CloudItemID>> affected;
    // The code of the error returned; none when nothing is returned.
    std::optional<int> returned;
    // The console lines; "<description>" stands for the error's own.
    QStringList lines;
};

TEST(SyncErrorHandlingTest, EachErrorIsReportedAndReturnedAsTheCallersNeed)
{
    const CloudError expired = code(CloudErrorCode::ChangeTokenExpired);
    // Code 2 belongs to another domain, so it must not come back as a cloud error. Alone it leaves
    // a console line and returns nothing; filed under an item it leaves no line either.
    const CloudError foreign(QStringLiteral("NSPOSIXErrorDomain"), 2, QStringLiteral("gone"));
    // For a partial failure the code returned is the item's own, not that of the failure around
    // it. The operation matters too: an unknown item is dropped in a deletion but returned from a
    // save, and an expired token is returned silently from a change fetch but with a line from
    // modifyRecords. ZoneNotFound in a change fetch writes a line only when it is filed under the
    // zone.
    const Case cases[] = {
        {"no error",
         std::nullopt,
         CloudOperationType::modifyRecords,
         std::nullopt,
         std::nullopt,
         {}},
        {"partial failure without affected items",
         partial(clipRecord, code(CloudErrorCode::ServerRecordChanged)),
         CloudOperationType::modifyRecords,
         std::nullopt,
         std::nullopt,
         {}},
        {"partial failure with no entry for the affected items",
         partial(clipRecord, code(CloudErrorCode::ServerRecordChanged)),
         CloudOperationType::modifyRecords,
         QList<CloudItemID>{CloudRecordID(QStringLiteral("B2"), appZone)},
         std::nullopt,
         {}},
        {"zone not found for the fetched zone",
         partial(appZone, code(CloudErrorCode::ZoneNotFound)),
         CloudOperationType::fetchChanges,
         QList<CloudItemID>{appZone},
         int(CloudErrorCode::ZoneNotFound),
         {QStringLiteral("Zone not found. May have been deleted. Probably ignore!")}},
        {"token expired in a change fetch",
         expired,
         CloudOperationType::fetchChanges,
         std::nullopt,
         int(CloudErrorCode::ChangeTokenExpired),
         {}},
        {"zone not found in a change fetch",
         code(CloudErrorCode::ZoneNotFound),
         CloudOperationType::fetchChanges,
         std::nullopt,
         int(CloudErrorCode::ZoneNotFound),
         {}},
        {"token expired elsewhere",
         expired,
         CloudOperationType::modifyRecords,
         std::nullopt,
         int(CloudErrorCode::ChangeTokenExpired),
         {QStringLiteral("ModifyRecords operation error: <description>")}},
        {"unknown item in a deletion",
         partial(clipRecord, code(CloudErrorCode::UnknownItem)),
         CloudOperationType::deleteRecords,
         QList<CloudItemID>{clipRecord},
         std::nullopt,
         {}},
        {"unknown item in a save",
         partial(clipRecord, code(CloudErrorCode::UnknownItem)),
         CloudOperationType::modifyRecords,
         QList<CloudItemID>{clipRecord},
         int(CloudErrorCode::UnknownItem),
         {QStringLiteral("Unknown item. May have been deleted. Probably ignore!")}},
        {"server record changed",
         partial(clipRecord, code(CloudErrorCode::ServerRecordChanged)),
         CloudOperationType::modifyRecords,
         QList<CloudItemID>{clipRecord},
         int(CloudErrorCode::ServerRecordChanged),
         {QStringLiteral(
             "Server record changed. Consider using serverRecord and ignore this error!")}},
        {"batch failed",
         partial(clipRecord, code(CloudErrorCode::BatchRequestFailed)),
         CloudOperationType::modifyRecords,
         QList<CloudItemID>{clipRecord},
         int(CloudErrorCode::BatchRequestFailed),
         {QStringLiteral("Atomic failure!")}},
        {"another per-item error",
         partial(clipRecord, code(CloudErrorCode::AssetFileNotFound)),
         CloudOperationType::modifyRecords,
         QList<CloudItemID>{clipRecord},
         int(CloudErrorCode::AssetFileNotFound),
         {QStringLiteral("ModifyRecords operation error: <description>")}},
        {"per-item error of another domain",
         partial(clipRecord, foreign),
         CloudOperationType::modifyRecords,
         QList<CloudItemID>{clipRecord},
         std::nullopt,
         {}},
        {"error of another domain",
         foreign,
         CloudOperationType::accountStatus,
         std::nullopt,
         std::nullopt,
         {QStringLiteral("AccountStatus operation error: <description>")}},
        {"user record fetch",
         code(CloudErrorCode::NotAuthenticated),
         CloudOperationType::fetchUserRecordID,
         std::nullopt,
         int(CloudErrorCode::NotAuthenticated),
         {QStringLiteral("FetchUserRecordID operation error: <description>")}},
    };
    for (const Case& test : cases) {
        for (bool alert : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, alert %2").arg(test.name).arg(alert).toStdString());
            // Made anew before each call, so the lines compared below come from this run alone.
            ConsoleCapture console;
            const std::optional<CloudError> result =
                handleSyncError(test.error, test.operation, test.affected, alert);
            // Has to stop the test on a mismatch, since the next check reads both optionals once a
            // result is there.
            ASSERT_EQ(result.has_value(), test.returned.has_value());
            if (result)
                EXPECT_EQ(result->code(), *test.returned);
            // A copy, because the row is used again for the other alert value and must keep its
            // placeholder.
            QStringList expected = test.lines;
            // The per-item error is the one described, when there is one.
            const CloudError described =
                test.error && test.error->hasPartialErrors()
                    ? test.error->partialErrorsByItemID().constBegin().value()
                    : test.error.value_or(CloudError());
            // Rows without the placeholder pass through unchanged. Taking the first per-item error
            // as the one described holds only while each partial failure in the table has a single
            // entry.
            expected.replaceInStrings(QStringLiteral("<description>"), described.description());
            EXPECT_EQ(console.lines(), expected);
        }
    }
}

// The caller names F before S, while the failure is written with S first. F's ServerRecordChanged
// is returned, and the single console line shows that S's ZoneNotFound is not reported as well.
TEST(SyncErrorHandlingTest, OnlyTheFirstAffectedItemWithAnErrorCounts)
{
    const CloudRecordID first(QStringLiteral("F"), appZone), second(QStringLiteral("S"), appZone);
    const CloudError error =
        CloudError::partialFailure({{second, code(CloudErrorCode::ZoneNotFound)},
                                    {first, code(CloudErrorCode::ServerRecordChanged)}});
    ConsoleCapture console;
    const auto result = handleSyncError(error, CloudOperationType::modifyRecords,
                                        QList<CloudItemID>{first, second}, false);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->code(), int(CloudErrorCode::ServerRecordChanged));
    EXPECT_EQ(console.lines().size(), 1);
}

TEST(SyncErrorHandlingTest, OperationKindsKeepTheirNumbersAndConsoleNames)
{
    // The position in this table is the expected number: fetchChanges stands tenth, so its value
    // must be 9. A kind inserted in the middle of the enum shifts the later ones and fails here.
    const std::pair<CloudOperationType, const char*> kinds[] = {
        {CloudOperationType::accountStatus, "AccountStatus"},
        {CloudOperationType::fetchRecords, "FetchRecords"},
        {CloudOperationType::modifyRecords, "ModifyRecords"},
        {CloudOperationType::deleteRecords, "DeleteRecords"},
        {CloudOperationType::modifyZones, "ModifyZones"},
        {CloudOperationType::deleteZones, "DeleteZones"},
        {CloudOperationType::fetchZones, "FetchZones"},
        {CloudOperationType::modifySubscriptions, "ModifySubscriptions"},
        {CloudOperationType::deleteSubscriptions, "DeleteSubscriptions"},
        {CloudOperationType::fetchChanges, "FetchChanges"},
        {CloudOperationType::fetchUserRecordID, "FetchUserRecordID"},
    };
    // The bound is written by hand and must equal the number of rows: a larger one reads past the
    // table, a smaller one leaves rows unchecked.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(int(kinds[i].first), i);
        EXPECT_EQ(consoleName(kinds[i].first), QLatin1String(kinds[i].second));
    }
}

} // namespace
