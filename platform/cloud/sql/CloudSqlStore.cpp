/*
 * Runs the zone, subscription, record and change requests of a cloud database as SQL on the
 * session each call is given. Refusals of single items go into the result while the transaction
 * goes on; a failure of the session undoes the transaction and becomes the error of the result. A
 * record batch writes its rows under a temporary negative marker, then numbers them, announces the
 * change, purges old tombstones if due and commits. fetchZoneChanges() selects by those numbers
 * and returns a token made of the zone's incarnation and sequence. Purging raises purged_seq, by
 * which later fetches refuse tokens that are too old.
 */
#include "platform/cloud/sql/CloudSqlStore.h"

#include "platform/cloud/sql/CloudChangeTokenCodec.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

namespace {

using Outcome = CloudSqlRecordRows::Outcome;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Runs fn in a transaction of the given kind; the transaction is committed
// when fn returns true, else rolled back. False when fn or the commit failed
// with an error of the session.
template <typename Fn>
bool inTransaction(CloudSqlSession& session, CloudSqlSession::Transaction kind, Fn fn)
{
    if (!session.begin(kind))
        return false;
    // A false from fn has to mean that the session failed, because the callers then replace their
    // result with session.failure(), read after this rollback. A refused item or zone must
    // therefore return true, or its error would be lost.
    if (!fn()) {
        session.rollback();
        return false;
    }
    return session.commit();
}

} // namespace

// m_location copies the argument before m_rows moves from it. Members are initialised in the order
// of their declaration, so m_location must be declared before m_rows.
CloudSqlStore::CloudSqlStore(Options options, Announce announce, QString location)
    : m_options(options), m_announce(std::move(announce)), m_location(location),
      m_rows(std::move(location))
{}

// ---------------------------------------------------------------------------
// Zones and subscriptions

CloudBackend::ZoneFetch CloudSqlStore::fetchZones(CloudSqlSession& session,
                                                  const QList<CloudRecordZoneID>& zoneIDs)
{
    CloudBackend::ZoneFetch result;
    const bool ok = inTransaction(session, CloudSqlSession::Transaction::Snapshot, [&] {
        for (const CloudRecordZoneID& zoneID : zoneIDs) {
            bool found = false;
            // A zone that isn't the account's own skips the query and ends as not found, the same
            // answer as for an own zone without a row.
            if (CloudSqlRecordRows::isOwnZone(zoneID) &&
                !session.exec("SELECT zone FROM cloud_zones WHERE zone = $1", {zoneID.zoneName()},
                              [&found](const CloudSqlRow&) {
                                  found = true;
                                  return false;
                              }))
                return false;
            if (found)
                result.zones.insert(zoneID, CloudRecordZone(zoneID));
            else
                result.itemErrors.insert(zoneID, CloudSqlRecordRows::zoneNotFound(zoneID));
        }
        return true;
    });
    // Zones found before the failure are dropped too, so a result with a session error holds no
    // partial answer.
    if (!ok)
        result = {{}, {}, session.failure()};
    return result;
}

CloudBackend::ZoneModify CloudSqlStore::modifyZones(CloudSqlSession& session,
                                                    const QList<CloudRecordZone>& save,
                                                    const QList<CloudRecordZoneID>& remove)
{
    CloudBackend::ZoneModify result;
    const bool ok = inTransaction(session, CloudSqlSession::Transaction::Write, [&] {
        // Set only when a row was really inserted or deleted; it decides whether the transaction
        // is announced.
        bool changed = false;
        for (const CloudRecordZone& zone : save) {
            const CloudRecordZoneID zoneID = zone.zoneID();
            if (!CloudSqlRecordRows::isOwnZone(zoneID)) {
                result.itemErrors.insert(
                    zoneID, CloudError(CloudErrorCode::InvalidArguments,
                                       QStringLiteral("\"%1\" can't name a zone of this account")
                                           .arg(zoneID.zoneName())));
                continue;
            }
            bool created = false;
            // RETURNING gives a row only for a real insert, which is how `created` tells a new
            // zone from an existing one. A conflict keeps the old row with its incarnation and
            // counters, so tokens given out for that zone stay valid. A zone that was deleted and
            // is saved again gets a new incarnation, and fetchZoneChanges() refuses its earlier
            // tokens.
            if (!session.exec("INSERT INTO cloud_zones (zone, incarnation, change_seq, "
                              "purged_seq, created_ms) VALUES ($1, $2, 0, 0, $3) "
                              "ON CONFLICT (zone) DO NOTHING RETURNING zone",
                              {zoneID.zoneName(),
                               QUuid::createUuid().toString(QUuid::WithoutBraces), nowMs()},
                              [&created](const CloudSqlRow&) {
                                  created = true;
                                  return true;
                              }))
                return false;
            changed = changed || created;
            // A zone that already existed counts as saved as well, so saving is repeatable.
            result.saved.append(zone);
        }
        // Removals run after the saves, so a zone named in both lists ends up deleted. An ID
        // listed twice is deleted the first time and not found the second.
        for (const CloudRecordZoneID& zoneID : remove) {
            bool removed = false;
            // The schema's cascades take the zone's records, assets, references and tombstones
            // along with this one row.
            if (CloudSqlRecordRows::isOwnZone(zoneID) &&
                !session.exec("DELETE FROM cloud_zones WHERE zone = $1 RETURNING zone",
                              {zoneID.zoneName()}, [&removed](const CloudSqlRow&) {
                                  removed = true;
                                  return true;
                              }))
                return false;
            if (removed)
                result.deleted.append(zoneID);
            else
                result.itemErrors.insert(zoneID, CloudSqlRecordRows::zoneNotFound(zoneID));
            changed = changed || removed;
        }
        // Announcing inside the transaction ties the two together: when it fails, the zone changes
        // are rolled back as well.
        return !changed || m_announce(session);
    });
    if (!ok)
        result = {{}, {}, {}, session.failure()};
    return result;
}

CloudBackend::SubscriptionModify
CloudSqlStore::modifySubscriptions(CloudSqlSession& session, const QList<CloudSubscription>& save,
                                   const QStringList& remove)
{
    CloudBackend::SubscriptionModify result;
    const bool ok = inTransaction(session, CloudSqlSession::Transaction::Write, [&] {
        for (const CloudSubscription& subscription : save) {
            const QString id = subscription.subscriptionID();
            // size() counts UTF-16 units, so a character outside the basic plane takes two of the
            // 255.
            if (id.isEmpty() || id.size() > 255) {
                result.itemErrors.insert(
                    CloudItemID::subscription(id),
                    CloudError(CloudErrorCode::InvalidArguments,
                               QStringLiteral("a subscription needs an ID of 1 to 255 "
                                              "characters")));
                continue;
            }
            const CloudSubscription::NotificationInfo info = subscription.notificationInfo();
            // An existing ID has its other columns overwritten (`excluded` is the row that was to
            // be inserted), so saving the same subscription again updates it instead of failing.
            if (!session.exec("INSERT INTO cloud_subscriptions (id, type, alert_body, "
                              "should_badge) VALUES ($1, $2, $3, $4) ON CONFLICT (id) DO "
                              "UPDATE SET type = excluded.type, alert_body = "
                              "excluded.alert_body, should_badge = excluded.should_badge",
                              {id, qint64(subscription.subscriptionType()), info.alertBody,
                               qint64(info.shouldBadge ? 1 : 0)}))
                return false;
            result.saved.append(subscription);
        }
        for (const QString& id : remove) {
            bool removed = false;
            if (!session.exec("DELETE FROM cloud_subscriptions WHERE id = $1 RETURNING id", {id},
                              [&removed](const CloudSqlRow&) {
                                  removed = true;
                                  return true;
                              }))
                return false;
            // The row from RETURNING is the only sign that the ID existed; a DELETE that matches
            // nothing still succeeds.
            if (removed)
                result.deleted.append(id);
            else
                result.itemErrors.insert(
                    CloudItemID::subscription(id),
                    CloudError(CloudErrorCode::UnknownItem,
                               QStringLiteral("Subscription \"%1\" does not exist").arg(id)));
        }
        return true;
    });
    if (!ok)
        result = {{}, {}, {}, session.failure()};
    return result;
}

CloudBackend::Subscriptions CloudSqlStore::subscriptions(CloudSqlSession& session)
{
    CloudBackend::Subscriptions result;
    // One statement sees one state of the table by itself, so no transaction is opened here.
    const bool ok = session.exec(
        "SELECT id, type, alert_body, should_badge FROM cloud_subscriptions ORDER BY id", {},
        [&result](const CloudSqlRow& row) {
            // Rows of another type are passed over without an error; returning true goes on to the
            // next row.
            if (row.integer(1) != qint64(CloudSubscription::Type::Database))
                return true;
            CloudSubscription subscription(row.text(0));
            subscription.setNotificationInfo({row.text(2), row.integer(3) != 0});
            result.subscriptions.append(subscription);
            return true;
        });
    if (!ok)
        result = {{}, session.failure()};
    return result;
}

QString CloudSqlStore::storeIdentifier(CloudSqlSession& session, CloudError* error)
{
    QString identifier;
    // Used twice: first outside any transaction for the usual case of an existing identity, then
    // again after the insert. When there is no row, `identifier` stays empty and the call still
    // succeeds.
    const auto read = [&session, &identifier] {
        return session.exec("SELECT value FROM cloud_meta WHERE key = 'store_id'", {},
                            [&identifier](const CloudSqlRow& row) {
                                identifier = row.text(0);
                                return false;
                            });
    };
    if (!read()) {
        *error = session.failure();
        return QString();
    }
    if (!identifier.isEmpty())
        return identifier;
    // Other clients may make it at the same moment: the first one's stays.
    const bool ok = inTransaction(session, CloudSqlSession::Transaction::Write, [&] {
        // Reading again after the insert matters when another client was faster: DO NOTHING keeps
        // that client's value, and this call returns it rather than the UUID generated here.
        return session.exec("INSERT INTO cloud_meta (key, value) VALUES ('store_id', $1) ON "
                            "CONFLICT (key) DO NOTHING",
                            {QUuid::createUuid().toString(QUuid::Id128)}) &&
               read();
    });
    // Two cases meet here. With `ok` set the statements worked but no value came back, so the
    // session has no failure to report and an error is made; otherwise the session's own is passed
    // on.
    if (!ok || identifier.isEmpty()) {
        *error = ok ? CloudError(CloudErrorCode::InternalError,
                                 QStringLiteral("%1 keeps no identity").arg(m_location))
                    : session.failure();
        return QString();
    }
    return identifier;
}

// Must run inside the caller's write transaction, so that raising the horizons and deleting the
// tombstones take effect together. False means the session failed; a purge that isn't due yet
// returns true.
bool CloudSqlStore::purgeIfDue(CloudSqlSession& session, qint64 now)
{
    const qint64 last = m_lastPurgeMs.load();
    // Zero stands for no purge by this store so far, which makes the first call purge. After that,
    // with an interval of 1000 and a last purge at 5000, a call at 5900 does nothing and one at
    // 6000 purges.
    if (now - last < m_options.purgeIntervalMs && last != 0)
        return true;
    m_lastPurgeMs = now;
    const qint64 cutoff = now - m_options.tombstoneRetentionMs;
    QList<std::pair<QString, qint64>> horizons;
    // For each zone, the highest change number among the tombstones about to go. Zones without old
    // tombstones give no row and keep their horizon.
    if (!session.exec("SELECT zone, MAX(seq) FROM cloud_tombstones WHERE deleted_ms < $1 "
                      "GROUP BY zone",
                      {cutoff}, [&horizons](const CloudSqlRow& row) {
                          horizons.append({row.text(0), row.integer(1)});
                          return true;
                      }))
        return false;
    // If tombstones 3 and 7 of a zone expire, purged_seq becomes 7: a token at 6 would miss
    // deletion 7 and is refused from now on, while one at 7 has seen both. The condition keeps the
    // horizon from ever moving back.
    for (const auto& [zone, sequence] : horizons)
        if (!session.exec("UPDATE cloud_zones SET purged_seq = $2 WHERE zone = $1 AND "
                          "purged_seq < $2",
                          {zone, sequence}))
            return false;
    // The same cutoff as in the SELECT above, so the tombstones deleted are the ones the horizons
    // were taken from.
    return horizons.isEmpty() ||
           session.exec("DELETE FROM cloud_tombstones WHERE deleted_ms < $1", {cutoff});
}

namespace {

// Every item of the request not failed yet fails with "batch request
// failed"; nothing of it counts as written.
void failOthers(CloudBackend::RecordModify& result, const CloudSqlStore::RecordRequest& request)
{
    // Items that already have an error of their own keep it, so the caller can tell the cause from
    // the items that failed along with it.
    const CloudError batch(CloudErrorCode::BatchRequestFailed,
                           QStringLiteral("another item of the batch failed"));
    for (const CloudRecord& record : request.save)
        if (!result.itemErrors.contains(record.recordID()))
            result.itemErrors.insert(record.recordID(), batch);
    for (const CloudRecordID& id : request.remove)
        if (!result.itemErrors.contains(id))
            result.itemErrors.insert(id, batch);
    // Items listed here were written inside the unit that is being undone, so they must not be
    // reported as done.
    result.saved.clear();
    result.deleted.clear();
}

// A savepoint around one item or one atomic request, so that what it wrote
// can be undone without the rest of the transaction. Setting and releasing
// it need no answer: they go out with the next statement that waits for
// one, whose failure, or the commit's, then fails the transaction. Undoing
// waits for its answer. Neighbouring units take different names: when a
// release that went without an answer failed, the next unit's undo finds no
// savepoint of its name (its own was never set) and fails the transaction,
// instead of going back to the unit before, which counts as written.
struct Savepoint {
    const char* set;
    const char* release;
    const char* undo;
};
constexpr Savepoint kSavepoints[] = {
    {"SAVEPOINT cloud_item_a", "RELEASE SAVEPOINT cloud_item_a",
     "ROLLBACK TO SAVEPOINT cloud_item_a"},
    {"SAVEPOINT cloud_item_b", "RELEASE SAVEPOINT cloud_item_b",
     "ROLLBACK TO SAVEPOINT cloud_item_b"},
};

bool setSavepoint(CloudSqlSession& session, const Savepoint& savepoint)
{
    return session.execDeferred(savepoint.set);
}

bool releaseSavepoint(CloudSqlSession& session, const Savepoint& savepoint)
{
    return session.execDeferred(savepoint.release);
}

bool undoToSavepoint(CloudSqlSession& session, const Savepoint& savepoint)
{
    // ROLLBACK TO undoes the writes but leaves the savepoint itself standing; the release removes
    // it, so that its name is free for a later unit.
    return session.exec(savepoint.undo) && session.exec(savepoint.release);
}

} // namespace

QList<CloudBackend::RecordModify>
CloudSqlStore::modifyRecordBatch(CloudSqlSession& session, const QList<RecordRequest>& requests)
{
    // One result per request at the same index, which is how the caller matches them up.
    QList<CloudBackend::RecordModify> results(requests.size());
    // Shapes, sizes and asset files are checked, and the files read, before
    // anything is written.
    struct Prepared {
        // One entry for each record of request.save, empty where encoding failed, so that both
        // lists share their index.
        QList<std::optional<CloudRecordCodec::Encoded>> encoded;
        // Only records that could be encoded, so a reference can't count on a batch mate that will
        // not be written.
        QStringList batchNames;
        // True for requests that take no part in the transaction: empty ones, and atomic ones with
        // a record that couldn't be encoded. Their results are final before it begins, and
        // failAll() leaves them alone.
        bool skip = false;
    };
    QList<Prepared> prepared(requests.size());
    // What the transaction will write: records (saves that could be encoded,
    // deletions), and units that each sit in a savepoint (an atomic request
    // as a whole, each record of any other).
    int records = 0;
    int units = 0;
    for (qsizetype r = 0; r < requests.size(); ++r) {
        const RecordRequest& request = requests.at(r);
        Prepared& ready = prepared[r];
        for (const CloudRecord& record : request.save) {
            CloudError error;
            ready.encoded.append(CloudRecordCodec::encode(record, &error));
            if (!ready.encoded.constLast())
                results[r].itemErrors.insert(record.recordID(), error);
            else
                ready.batchNames.append(record.recordID().recordName());
        }
        // One unusable record already decides an atomic request, so its other items fail here
        // without touching the database.
        if (request.atomic && !results[r].itemErrors.isEmpty())
            failOthers(results[r], request);
        ready.skip = (request.atomic && !results[r].itemErrors.isEmpty()) ||
                     (request.save.isEmpty() && request.remove.isEmpty());
        if (ready.skip)
            continue;
        // Two encoded saves and one deletion add 3 records, and 3 units, or 1 unit when the
        // request is atomic.
        const int written = int(ready.batchNames.size() + request.remove.size());
        records += written;
        units += request.atomic ? 1 : written;
    }
    // Nothing could be written, and the errors found so far are already in the results, so no
    // transaction is opened.
    if (records == 0)
        return results;

    // The requests share one write transaction (one commit, one flush to
    // disk); each item, or each atomic request, sits in a savepoint of its
    // own, so one item's failure undoes only what that item or request
    // wrote. A failure that leaves no savepoint to go back to fails every
    // request of the transaction, as does a failed commit: nothing of them
    // was written. An item's writes after its checks go out without waiting
    // for their answers, so that the zone, held from an item's first
    // statement to the commit, is held for few round trips; one of them
    // failing shows in the next item's first answer, whose savepoint then
    // does not exist, which fails the transaction.
    auto failAll = [&](const CloudError& error) {
        session.rollback();
        for (qsizetype r = 0; r < requests.size(); ++r)
            if (!prepared.at(r).skip)
                results[r] = {{}, {}, {}, error};
        return results;
    };
    if (!session.begin(CloudSqlSession::Transaction::Write))
        return failAll(session.failure());
    // This transaction's rows until they are numbered, and the zones they
    // are in.
    const qint64 marker = -qint64(QRandomGenerator::global()->generate64() >> 2) - 1;
    // Gathered before any item runs, and each zone once, so that numberChanges() runs a single
    // time per zone however many items name it.
    QList<CloudRecordZoneID> zones;
    for (qsizetype r = 0; r < requests.size(); ++r) {
        if (prepared.at(r).skip)
            continue;
        for (const CloudRecord& record : requests.at(r).save)
            if (!zones.contains(record.recordID().zoneID()))
                zones.append(record.recordID().zoneID());
        for (const CloudRecordID& id : requests.at(r).remove)
            if (!zones.contains(id.zoneID()))
                zones.append(id.zoneID());
    }

    // Runs one item in a savepoint: true when it was written, false when it
    // failed (its error given); fatal when the transaction can't go on. A
    // transaction of one item alone needs no savepoint: when that item
    // fails, nothing is written and the transaction is rolled back.
    const bool savepoints = units > 1;
    bool fatal = false;
    int unit = 0;
    auto runItem = [&](const std::function<bool(Outcome&)>& step, Outcome& outcome,
                       std::optional<CloudError>* sessionError) {
        // Units 0, 1, 2 take the names a, b, a, so no two neighbours share one.
        const Savepoint& savepoint = kSavepoints[unit++ % 2];
        if (savepoints && !setSavepoint(session, savepoint)) {
            fatal = true;
            return false;
        }
        // The failure is read before the undo, whose own statements could replace it. A broken
        // connection has no transaction to go back in, so the undo isn't tried and the batch ends.
        if (!step(outcome)) {
            *sessionError = session.failure();
            if (session.isBroken() || (savepoints && !undoToSavepoint(session, savepoint)))
                fatal = true;
            return false;
        }
        // The item was refused while the session is fine. Undoing to the savepoint removes what
        // the step may have written before the refusal, and the batch goes on.
        if (outcome.error) {
            if (savepoints && !undoToSavepoint(session, savepoint))
                fatal = true;
            return false;
        }
        if (savepoints && !releaseSavepoint(session, savepoint)) {
            fatal = true;
            return false;
        }
        return true;
    };

    // Becomes true once a unit has succeeded; while it is false there is nothing to number,
    // announce or commit.
    bool wrote = false;
    for (qsizetype r = 0; r < requests.size() && !fatal; ++r) {
        if (prepared.at(r).skip)
            continue;
        const RecordRequest& request = requests.at(r);
        const Prepared& ready = prepared.at(r);
        CloudBackend::RecordModify& result = results[r];

        if (request.atomic) {
            std::optional<CloudError> sessionError;
            Outcome unused;
            // The whole request is one step. A refusal doesn't stop the loops, so each refused
            // item gets its own error; only a session failure leaves early.
            const bool ok = runItem(
                [&](Outcome&) {
                    for (qsizetype i = 0; i < request.save.size(); ++i) {
                        Outcome outcome;
                        // encoded.at(i) holds a value here, because an atomic request with a
                        // record that failed to encode was skipped.
                        if (!m_rows.saveRecord(session, request.save.at(i), *ready.encoded.at(i),
                                               ready.batchNames, marker, outcome))
                            return false;
                        if (outcome.error)
                            result.itemErrors.insert(request.save.at(i).recordID(), *outcome.error);
                        else
                            result.saved.append(*outcome.saved);
                    }
                    for (const CloudRecordID& id : request.remove) {
                        Outcome outcome;
                        if (!m_rows.deleteRecord(session, id, marker, outcome))
                            return false;
                        if (outcome.error)
                            result.itemErrors.insert(id, *outcome.error);
                        else
                            result.deleted.append(id);
                    }
                    // Only the presence of this error counts: it makes runItem() undo the unit.
                    // The caller gets the errors from itemErrors, completed by failOthers().
                    if (!result.itemErrors.isEmpty())
                        unused.error = result.itemErrors.cbegin().value();
                    return true;
                },
                unused, &sessionError);
            if (fatal)
                break;
            // A session failure replaces the result of this request alone. The savepoint was
            // undone, so later requests can still be written.
            if (sessionError)
                result = {{}, {}, {}, *sessionError};
            else if (!ok)
                failOthers(result, request);
            else
                wrote = true;
            continue;
        }

        // Each item on its own: what succeeded stays when a later item
        // fails. A failure of the session itself fails that item and every
        // later one of the request.
        std::optional<CloudError> broken;
        auto item = [&](const CloudItemID& id, const std::function<bool(Outcome&)>& step,
                        const std::function<void(const CloudRecord&)>& onSaved) {
            if (fatal)
                return;
            // After a session failure the remaining items of this request are not tried and get
            // the same error. `broken` starts empty for each request, so the next one is tried
            // again.
            if (broken) {
                result.itemErrors.insert(id, *broken);
                return;
            }
            Outcome outcome;
            std::optional<CloudError> sessionError;
            if (runItem(step, outcome, &sessionError)) {
                wrote = true;
                onSaved(outcome.saved.value_or(CloudRecord()));
            } else if (outcome.error) {
                result.itemErrors.insert(id, *outcome.error);
            } else if (sessionError) {
                broken = sessionError;
                result.itemErrors.insert(id, *broken);
            }
        };
        for (qsizetype i = 0; i < request.save.size(); ++i) {
            // The error of this record was stored while preparing, and it was not counted as a
            // unit.
            if (!ready.encoded.at(i))
                continue;
            const CloudRecord& record = request.save.at(i);
            item(
                record.recordID(),
                [&](Outcome& outcome) {
                    return m_rows.saveRecord(session, record, *ready.encoded.at(i),
                                             ready.batchNames, marker, outcome);
                },
                [&](const CloudRecord& saved) { result.saved.append(saved); });
        }
        for (const CloudRecordID& id : request.remove)
            item(
                id,
                [&](Outcome& outcome) { return m_rows.deleteRecord(session, id, marker, outcome); },
                [&](const CloudRecord&) { result.deleted.append(id); });
        // With nothing written, the session failure is reported for the request as a whole. If
        // something was saved or deleted, the errors stay with the items, so that the successes
        // remain visible.
        if (broken && result.saved.isEmpty() && result.deleted.isEmpty())
            result = {{}, {}, {}, broken};
    }
    if (fatal)
        return failAll(session.failure());
    // Each item was refused or failed, and the results already say why. This is also what undoes a
    // lone unit that ran without a savepoint.
    if (!wrote) {
        session.rollback();
        return results;
    }
    // The changes get their numbers last.
    for (const CloudRecordZoneID& zoneID : std::as_const(zones))
        if (!m_rows.numberChanges(session, zoneID, marker))
            return failAll(session.failure());
    // Runs left to right and stops at the first failure. Announcing and purging come before the
    // commit, so a failure of either undoes the records too, and failAll() reports none of them as
    // written.
    if (!m_announce(session) || !purgeIfDue(session, nowMs()) || !session.commit())
        return failAll(session.failure());
    return results;
}

// ---------------------------------------------------------------------------
// Changes

CloudBackend::ZoneChanges CloudSqlStore::fetchZoneChanges(CloudSqlSession& session,
                                                          const CloudRecordZoneID& zoneID,
                                                          const CloudServerChangeToken& since)
{
    CloudBackend::ZoneChanges result;
    // Unless the fetch succeeds, the caller gets its own token back and can ask again from the
    // same point.
    result.token = since;
    const QString zone = zoneID.zoneName();
    // The counters, records and tombstones must come from one snapshot. Otherwise a change
    // committed between the queries could be missing from the lists but covered by the new token,
    // and the client would never see it.
    const bool ok = inTransaction(session, CloudSqlSession::Transaction::Snapshot, [&] {
        struct ZoneState {
            QUuid incarnation;
            qint64 sequence = 0;
            qint64 purged = 0;
        };
        std::optional<ZoneState> state;
        if (CloudSqlRecordRows::isOwnZone(zoneID) &&
            !session.exec("SELECT incarnation, change_seq, purged_seq FROM cloud_zones WHERE "
                          "zone = $1",
                          {zone}, [&state](const CloudSqlRow& row) {
                              state = ZoneState{QUuid(row.text(0)), row.integer(1), row.integer(2)};
                              return false;
                          }))
            return false;
        if (!state) {
            result.zoneError = CloudSqlRecordRows::zoneNotFound(zoneID);
            // A zone error is an answer, not a session failure, so the step succeeds and the
            // result is kept.
            return true;
        }
        // Stays 0 without a token, and numbered changes above 0 are then selected.
        qint64 after = 0;
        if (!since.isNull()) {
            const std::optional<CloudChangeTokenCodec::Position> position =
                CloudChangeTokenCodec::decode(since);
            // For a zone at sequence 12 with purged_seq 5, a token at 13 is refused as unknown and
            // one at 4 as too old; 5 to 12 are accepted, and 12 simply finds nothing new. The
            // incarnation is compared first, because sequences of different incarnations have
            // nothing to do with each other.
            QString refused;
            if (!position)
                refused = QStringLiteral("it is not a change token");
            else if (position->zoneIncarnation != state->incarnation)
                refused = QStringLiteral("it belongs to another zone or an earlier one");
            else if (position->sequence > state->sequence)
                refused = QStringLiteral("it names changes the zone never had");
            else if (position->sequence < state->purged)
                refused = QStringLiteral("deletions after it are no longer known");
            if (!refused.isEmpty()) {
                qWarning().noquote()
                    << QStringLiteral("Cloud: a change token of zone %1 at %2 was refused: %3")
                           .arg(zone, m_location, refused);
                result.zoneError =
                    CloudError(CloudErrorCode::ChangeTokenExpired,
                               QStringLiteral("the change token can't be used: ") + refused);
                return true;
            }
            after = position->sequence;
        }
        // The LEFT JOIN keeps records without assets, as one row with a null asset field. Rows
        // numbered together share a seq, so ordering by name as well keeps the rows of one record
        // adjacent, as readRecords() needs.
        if (!m_rows.readRecords(
                session,
                "SELECT r.name, r.type, r.version, r.created_ms, r.modified_ms, "
                "r.fields, a.field, a.data FROM cloud_records r LEFT JOIN cloud_assets "
                "a ON a.zone = r.zone AND a.name = r.name WHERE r.zone = $1 AND r.seq > "
                "$2 ORDER BY r.seq, r.name, a.field",
                {zone, after}, zoneID, &result.changed))
            return false;
        // A first fetch, without a token, has no earlier records that could have been deleted, so
        // tombstones are read only when there is a token.
        if (!since.isNull() &&
            !session.exec(
                "SELECT name, type FROM cloud_tombstones WHERE zone = $1 AND seq > $2 "
                "ORDER BY seq",
                {zone, after}, [&](const CloudSqlRow& row) {
                    result.deleted.append({CloudRecordID(row.text(0), zoneID), row.text(1)});
                    return true;
                }))
            return false;
        // Uses the zone's sequence rather than the highest one among the rows, so the token also
        // moves past changes that left no row to return.
        result.token = CloudChangeTokenCodec::encode({state->incarnation, state->sequence});
        return true;
    });
    // Changes read before the failure are dropped and the old token is returned, so the next
    // attempt covers the same range.
    if (!ok)
        return {{}, {}, since, std::nullopt, session.failure()};
    return result;
}
