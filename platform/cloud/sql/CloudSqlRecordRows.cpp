/*
 * Reads, saves and deletes record rows inside a transaction that the caller opens and ends.
 * saveRecord() and deleteRecord() stamp the rows they touch with a marker in place of a change
 * number; numberChanges() then swaps the marker for the zone's next number, so it has to run after
 * them and before the commit. Their return value tells whether the statements worked, while a
 * refusal of one item goes into its Outcome and leaves the transaction usable. readRecords() turns
 * joined rows back into records through the codec, and a save that meets a newer version uses it
 * to attach the server's record to the error.
 */
#include "platform/cloud/sql/CloudSqlRecordRows.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

#include <deque>

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// Tells whether a zone could be in this store at all, going by its owner and the form of its name;
// whether it exists is left to the queries.
bool CloudSqlRecordRows::isOwnZone(const CloudRecordZoneID& zoneID)
{
    return zoneID.ownerName() == CloudDefaultOwnerName &&
           CloudRecordCodec::isValidName(zoneID.zoneName());
}

CloudError CloudSqlRecordRows::zoneNotFound(const CloudRecordZoneID& zoneID)
{
    return CloudError(CloudErrorCode::ZoneNotFound,
                      QStringLiteral("Zone \"%1\" does not exist").arg(zoneID.zoneName()));
}

CloudSqlRecordRows::CloudSqlRecordRows(QString location) : m_location(std::move(location)) {}

// Gives all rows that carry the marker in this zone the same new number. With change_seq at 41,
// the counter goes to 42 and each marked record and tombstone gets seq 42. The marker must differ
// from every number already in use in the zone, or older rows would be renumbered too. The counter
// has to be raised first, because the other two statements read it.
bool CloudSqlRecordRows::numberChanges(CloudSqlSession& session, const CloudRecordZoneID& zoneID,
                                       qint64 marker)
{
    // Taking the zone's next number holds the zone's row until the
    // transaction ends, so the writers of a zone commit in number order; it
    // is taken last, just before the commit, so that no writer waits for
    // another longer than the other's last statements. Sent without waiting
    // for answers: a failure fails the commit.
    const QString zone = zoneID.zoneName();
    return session.execDeferred("UPDATE cloud_zones SET change_seq = change_seq + 1 WHERE zone = "
                                "$1",
                                {zone}) &&
           session.execDeferred("UPDATE cloud_records SET seq = (SELECT change_seq FROM "
                                "cloud_zones WHERE zone = $1) WHERE zone = $1 AND seq = $2",
                                {zone, marker}) &&
           session.execDeferred("UPDATE cloud_tombstones SET seq = (SELECT change_seq FROM "
                                "cloud_zones WHERE zone = $1) WHERE zone = $1 AND seq = $2",
                                {zone, marker});
}

// Returns false when the statement fails; records completed before the failure may already be in
// the list, so the caller should then ignore it. A record the codec refuses is logged and left out
// without failing the read.
bool CloudSqlRecordRows::readRecords(CloudSqlSession& session, const char* sql,
                                     const QList<CloudSqlValue>& params,
                                     const CloudRecordZoneID& zoneID, QList<CloudRecord>* records)
{
    // Rows: name, type, version, created, modified, fields, asset field,
    // asset bytes; one row per asset, a record's rows together.
    struct Pending {
        QString name, type;
        qint64 version = 0, created = 0, modified = 0;
        QByteArray fields;
        QHash<QString, QByteArray> assets;
    };
    std::optional<Pending> pending;
    // Decodes the record gathered so far and clears it; does nothing before the first row.
    auto finish = [&] {
        if (!pending)
            return;
        QString why;
        std::optional<CloudRecord> record =
            CloudRecordCodec::decode(pending->type, CloudRecordID(pending->name, zoneID),
                                     pending->fields, pending->assets, &why);
        if (!record) {
            qWarning().noquote() << QStringLiteral("Cloud: record %1 of zone %2 at %3 can't be "
                                                   "read (%4); it is skipped")
                                        .arg(pending->name, zoneID.zoneName(), m_location, why);
        } else {
            record->setServerFields(QString::number(pending->version),
                                    QDateTime::fromMSecsSinceEpoch(pending->created, Qt::UTC),
                                    QDateTime::fromMSecsSinceEpoch(pending->modified, Qt::UTC));
            records->append(*record);
        }
        pending.reset();
    };
    const bool ok = session.exec(sql, params, [&](const CloudSqlRow& row) {
        const QString name = row.text(0);
        // A change of name marks the next record. The query must therefore keep a record's rows
        // together: split rows would yield the same record twice, each time with part of its
        // assets.
        if (!pending || pending->name != name) {
            finish();
            pending =
                Pending{name,         row.text(1), row.integer(2), row.integer(3), row.integer(4),
                        row.bytes(5), {}};
        }
        // A record without assets still gives one row through the LEFT JOIN, with null asset
        // columns.
        if (!row.isNull(6))
            pending->assets.insert(row.text(6), row.bytes(7));
        return true;
    });
    if (!ok)
        return false;
    // The last record has no following row to complete it.
    finish();
    return true;
}

// True means that the query worked, not that a record was found: *record is left untouched when
// there is none or when it can't be decoded.
bool CloudSqlRecordRows::loadRecord(CloudSqlSession& session, const CloudRecordID& id,
                                    std::optional<CloudRecord>* record)
{
    QList<CloudRecord> found;
    if (!readRecords(session,
                     "SELECT r.name, r.type, r.version, r.created_ms, r.modified_ms, r.fields, "
                     "a.field, a.data FROM cloud_records r LEFT JOIN cloud_assets a ON "
                     "a.zone = r.zone AND a.name = r.name WHERE r.zone = $1 AND r.name = $2 "
                     "ORDER BY a.field",
                     {id.zoneID().zoneName(), id.recordName()}, id.zoneID(), &found))
        return false;
    if (!found.isEmpty())
        *record = found.constFirst();
    return true;
}

// Checks the item first and writes afterwards, so a refused item leaves no rows behind. False
// means a failed statement, after which the transaction can't be kept; true means that outcome
// holds either the saved record or the item's error.
bool CloudSqlRecordRows::saveRecord(CloudSqlSession& session, const CloudRecord& record,
                                    const CloudRecordCodec::Encoded& encoded,
                                    const QStringList& batchNames, qint64 marker, Outcome& outcome)
{
    // The writes after the checks need no answer: they go out with the next
    // statement that waits for one. A failure among them fails that
    // statement, and so the transaction (see CloudSqlStore), never another
    // item alone.
    auto write = [&session](const char* sql, const QList<CloudSqlValue>& params) {
        return session.execDeferred(sql, params);
    };
    const CloudRecordID id = record.recordID();
    const QString zone = id.zoneID().zoneName();
    if (!isOwnZone(id.zoneID())) {
        outcome.error = zoneNotFound(id.zoneID());
        return true;
    }

    // The zone, the record as the server has it, and the records its
    // delete-self references name (those not saved with it), in one
    // reading.
    struct Existing {
        qint64 version = 0;
        QString type;
        qint64 created = 0;
    };
    std::optional<Existing> existing;
    QStringList targets;
    // These are the targets that must already be in the database. For record R with targets R, A,
    // A and B, where B is saved in the same batch, just A is left to look up.
    for (const QString& target : encoded.deleteSelfTargets)
        if (target != id.recordName() && !batchNames.contains(target) && !targets.contains(target))
            targets.append(target);
    bool zoneThere = false;
    QSet<QString> targetsThere;
    // The query starts from the zone, so no row at all means no zone, and a row with a null name
    // means a zone without the records asked for.
    const auto readRow = [&](const CloudSqlRow& row) {
        zoneThere = true;
        if (row.isNull(0))
            return true;
        if (row.text(0) == id.recordName())
            existing = Existing{row.integer(1), row.text(2), row.integer(3)};
        else
            targetsThere.insert(row.text(0));
        return true;
    };
    // A single target, if there is one, is read along with the record and the zone. With several,
    // this reading leaves them out and each gets its own query below: three targets make four
    // queries, one target makes one.
    const bool read =
        targets.size() == 1
            ? session.exec("SELECT r.name, r.version, r.type, r.created_ms FROM cloud_zones z "
                           "LEFT JOIN cloud_records r ON r.zone = z.zone AND (r.name = $2 OR "
                           "r.name = $3) WHERE z.zone = $1",
                           {zone, id.recordName(), targets.constFirst()}, readRow)
            : session.exec("SELECT r.name, r.version, r.type, r.created_ms FROM cloud_zones z "
                           "LEFT JOIN cloud_records r ON r.zone = z.zone AND r.name = $2 WHERE "
                           "z.zone = $1",
                           {zone, id.recordName()}, readRow);
    if (!read)
        return false;
    if (!zoneThere) {
        outcome.error = zoneNotFound(id.zoneID());
        return true;
    }
    if (targets.size() > 1)
        for (const QString& target : std::as_const(targets))
            if (!session.exec("SELECT name FROM cloud_records WHERE zone = $1 AND name = $2",
                              {zone, target}, [&](const CloudSqlRow& row) {
                                  targetsThere.insert(row.text(0));
                                  return false;
                              }))
                return false;

    // Sets the conflict error together with the server's present record, so the client can merge.
    // The record is read again because the check above fetched neither fields nor assets. If it is
    // gone or can't be decoded, the error goes out without it.
    auto changedOnServer = [&]() {
        CloudError error(
            CloudErrorCode::ServerRecordChanged,
            QStringLiteral("record %1 was changed on the server").arg(id.recordName()));
        std::optional<CloudRecord> server;
        if (!loadRecord(session, id, &server))
            return false;
        if (server)
            error.setServerRecord(*server);
        outcome.error = error;
        return true;
    };
    const QString tag = record.recordChangeTag();
    // An empty tag means that the client takes the record for new, so an existing one is a
    // conflict and must not be overwritten.
    if (tag.isEmpty() && existing)
        return changedOnServer();
    // A tag shows that the client once had the record from a server; creating it anew here would
    // bring back a deleted record unnoticed.
    if (!tag.isEmpty() && !existing) {
        outcome.error = CloudError(
            CloudErrorCode::UnknownItem,
            QStringLiteral("record %1 does not exist on the server").arg(id.recordName()));
        return true;
    }
    // The UPDATE below doesn't write the type, so a differing one has to be refused here.
    if (existing && existing->type != record.recordType()) {
        outcome.error = CloudError(CloudErrorCode::InvalidArguments,
                                   QStringLiteral("record %1 is of type %2, not %3")
                                       .arg(id.recordName(), existing->type, record.recordType()));
        return true;
    }
    for (const QString& target : std::as_const(targets)) {
        if (!targetsThere.contains(target)) {
            outcome.error = CloudError(CloudErrorCode::ReferenceViolation,
                                       QStringLiteral("record %1 refers to record %2, which "
                                                      "does not exist")
                                           .arg(id.recordName(), target));
            return true;
        }
    }

    const qint64 now = nowMs();
    qint64 version = 1;
    qint64 created = now;
    if (existing) {
        bool updated = false;
        // The version is compared within the UPDATE itself, so a change since the reading above
        // can't be overwritten. With tag "3" and stored version 3 the row goes to 4 and 4 is
        // returned; with stored version 4 no row matches and the item ends as a conflict. A tag
        // that isn't a number becomes 0, which matches nothing, since versions start at 1 and
        // grow. This statement waits for its answer because the outcome depends on it.
        if (!session.exec("UPDATE cloud_records SET version = version + 1, seq = $3, "
                          "modified_ms = $4, fields = $5 WHERE zone = $1 AND name = $2 AND "
                          "version = $6 RETURNING version",
                          {zone, id.recordName(), marker, now, encoded.fields, tag.toLongLong()},
                          [&](const CloudSqlRow& row) {
                              updated = true;
                              version = row.integer(0);
                              return true;
                          }))
            return false;
        if (!updated)
            return changedOnServer();
        created = existing->created;
    } else if (!write("INSERT INTO cloud_records (zone, name, type, version, seq, "
                      "created_ms, modified_ms, fields) VALUES ($1, $2, $3, 1, $4, $5, "
                      "$5, $6)",
                      {zone, id.recordName(), record.recordType(), marker, now, encoded.fields})) {
        return false;
    }
    // A new record has no assets or references yet: they go with their
    // record (foreign keys on both engines).
    if ((existing && (!write("DELETE FROM cloud_assets WHERE zone = $1 AND name = $2",
                             {zone, id.recordName()}) ||
                      !write("DELETE FROM cloud_references WHERE zone = $1 AND name = $2",
                             {zone, id.recordName()}))) ||
        !write("DELETE FROM cloud_tombstones WHERE zone = $1 AND name = $2",
               {zone, id.recordName()}))
        return false;
    // The old asset rows were deleted above, so the record's assets are replaced as a whole, and a
    // field dropped from the record leaves no bytes behind. The tombstone is gone too, or a
    // recreated record would count as both present and deleted.
    for (const auto& [field, bytes] : encoded.assets)
        if (!write("INSERT INTO cloud_assets (zone, name, field, data) VALUES ($1, $2, "
                   "$3, $4)",
                   {zone, id.recordName(), field, bytes}))
            return false;
    // This takes the full target list, including the record itself and those saved in the same
    // batch, not the shortened one used for the check. deleteRecord() follows these rows to find
    // what to delete along.
    for (const QString& target : encoded.deleteSelfTargets)
        if (!write("INSERT INTO cloud_references (zone, name, target) VALUES ($1, $2, $3)",
                   {zone, id.recordName(), target}))
            return false;

    // The caller's copy gets the same version and times as the row. The version in text form is
    // the change tag that the client has to send with its next save of this record.
    CloudRecord saved = record;
    saved.setServerFields(QString::number(version),
                          QDateTime::fromMSecsSinceEpoch(created, Qt::UTC),
                          QDateTime::fromMSecsSinceEpoch(now, Qt::UTC));
    outcome.saved = saved;
    return true;
}

// Deletes without comparing a change tag, so a newer version on the server doesn't stop it. The
// return value and outcome work as in saveRecord().
bool CloudSqlRecordRows::deleteRecord(CloudSqlSession& session, const CloudRecordID& id,
                                      qint64 marker, Outcome& outcome)
{
    const CloudRecordZoneID zoneID = id.zoneID();
    const QString zone = zoneID.zoneName();
    bool zoneThere = false;
    bool recordThere = false;
    // For a zone of another owner or with a bad name no query runs; zoneThere stays false and the
    // item ends as "zone not found".
    if (isOwnZone(zoneID) &&
        !session.exec("SELECT r.name FROM cloud_zones z LEFT JOIN cloud_records r ON r.zone = "
                      "z.zone AND r.name = $2 WHERE z.zone = $1",
                      {zone, id.recordName()}, [&](const CloudSqlRow& row) {
                          zoneThere = true;
                          recordThere = !row.isNull(0);
                          return false;
                      }))
        return false;
    if (!zoneThere) {
        outcome.error = zoneNotFound(zoneID);
        return true;
    }
    if (!recordThere) {
        outcome.error = CloudError(
            CloudErrorCode::UnknownItem,
            QStringLiteral("record %1 does not exist on the server").arg(id.recordName()));
        return true;
    }
    // The record, and every record that a delete-self reference ties to it,
    // each leaving a tombstone.
    std::deque<QString> queue{id.recordName()};
    QSet<QString> visited;
    // Works outwards from the first record. If B refers to A and C refers to B, deleting A queues
    // B, and deleting B queues C.
    while (!queue.empty()) {
        const QString name = queue.front();
        queue.pop_front();
        // A name can be queued twice: if B and C both refer to A, and D refers to both, D is
        // queued once by each. The second time is skipped.
        if (visited.contains(name))
            continue;
        visited.insert(name);
        QString type;
        bool deleted = false;
        // The type is returned by the DELETE because the tombstone needs it and the row is gone
        // afterwards.
        if (!session.exec("DELETE FROM cloud_records WHERE zone = $1 AND name = $2 RETURNING type",
                          {zone, name}, [&](const CloudSqlRow& row) {
                              type = row.text(0);
                              deleted = true;
                              return true;
                          }))
            return false;
        // A queued name without a record row gets no tombstone, and its references aren't
        // followed.
        if (!deleted)
            continue;
        // A tombstone left from an earlier deletion of the same name is overwritten, so the new
        // marker replaces its old number and numberChanges() picks it up. The reference rows read
        // next belong to the records that refer to this one, so they are still there after its
        // deletion.
        if (!session.exec("INSERT INTO cloud_tombstones (zone, name, type, seq, deleted_ms) "
                          "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (zone, name) DO UPDATE SET "
                          "type = excluded.type, seq = excluded.seq, deleted_ms = "
                          "excluded.deleted_ms",
                          {zone, name, type, marker, nowMs()}) ||
            !session.exec("SELECT name FROM cloud_references WHERE zone = $1 AND target = $2",
                          {zone, name}, [&queue](const CloudSqlRow& row) {
                              queue.push_back(row.text(0));
                              return true;
                          }))
            return false;
    }
    return true;
}
