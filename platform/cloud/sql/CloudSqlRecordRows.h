#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/cloud/sql/CloudRecordCodec.h"
#include "platform/cloud/sql/CloudSqlSession.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rows of single records in the cloud database: reading records with
// their assets, and saving or deleting one record with its assets,
// references and tombstones under the zone's next change number. Each call
// runs inside the caller's write or snapshot transaction; false means the
// session failed (failure() says why) and the caller undoes what the call
// wrote.
class CloudSqlRecordRows {
public:
    // What became of one record of a request: written (the server's copy),
    // or refused with an error while the session went on.
    struct Outcome {
        std::optional<CloudError> error;
        std::optional<CloudRecord> saved;
    };

    // Only the account's own zones exist in its private database.
    static bool isOwnZone(const CloudRecordZoneID& zoneID);
    static CloudError zoneNotFound(const CloudRecordZoneID& zoneID);

    // `location` names the database in messages.
    explicit CloudSqlRecordRows(QString location);

    // Saves the record (its change tag checked against the server's);
    // `batchNames` are the records saved with it, which its delete-self
    // references may name. The writes after the checks need no answer (see
    // CloudSqlSession::execDeferred()): a failure among them surfaces with
    // the session's next answer.
    //
    // The rows a transaction writes carry `marker` (a negative number of
    // that transaction's own) in place of their change number until
    // numberChanges() gives them the zone's next one, just before the
    // commit.
    bool saveRecord(CloudSqlSession& session, const CloudRecord& record,
                    const CloudRecordCodec::Encoded& encoded, const QStringList& batchNames,
                    qint64 marker, Outcome& outcome);
    // Deletes the record and every record a delete-self reference ties to
    // it, each leaving a tombstone (marked as saveRecord() marks rows).
    bool deleteRecord(CloudSqlSession& session, const CloudRecordID& id, qint64 marker,
                      Outcome& outcome);
    // Gives the rows of the zone marked with `marker` the zone's next change
    // number, holding the zone until the transaction ends.
    bool numberChanges(CloudSqlSession& session, const CloudRecordZoneID& zoneID, qint64 marker);
    // The records of the zone that `sql` selects, as rows of name, type,
    // version, created, modified, fields, asset field and asset bytes, one
    // row per asset, a record's rows together. A record that can't be read
    // is skipped with a console line.
    bool readRecords(CloudSqlSession& session, const char* sql, const QList<CloudSqlValue>& params,
                     const CloudRecordZoneID& zoneID, QList<CloudRecord>* records);

private:
    bool loadRecord(CloudSqlSession& session, const CloudRecordID& id,
                    std::optional<CloudRecord>* record);

    QString m_location;
};
