// Saves, changes and deletes records on a cloud backend without end, so a
// test can kill it in the middle of a save. Each record's "digest" is the
// SHA-1 of its asset's bytes. Prints "ready" after the first save.
//   cloud_save_probe embedded <folder>
//   cloud_save_probe postgres <uri>        (password in PGPASSWORD)

#include "platform/cloud/embedded/EmbeddedCloudBackend.h"
#include "platform/cloud/postgres/PostgresCloudBackend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QUuid>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    std::unique_ptr<CloudBackend> backend;
    if (std::strcmp(argv[1], "embedded") == 0)
        backend = std::make_unique<EmbeddedCloudBackend>(QString::fromLocal8Bit(argv[2]));
    else
        backend = std::make_unique<PostgresCloudBackend>(QString::fromLocal8Bit(argv[2]), nullptr);
    const CloudRecordZoneID zone(QStringLiteral("probe.zone"));
    if (backend->modifyZones({CloudRecordZone(zone)}, {}).error)
        return 1;
    QList<CloudRecord> saved;
    for (qint64 n = 0;; ++n) {
        QByteArray bytes(int(1000 + (n * 7919) % 150000), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 31 + n) & 0xff);
        CloudRecord record;
        if (n % 3 == 2 && !saved.isEmpty()) {
            record = saved.takeFirst(); // a change of an earlier record
        } else {
            record = CloudRecord(
                QStringLiteral("Probe"),
                CloudRecordID(QUuid::createUuid().toString(QUuid::WithoutBraces), zone));
        }
        record.setValue(QStringLiteral("n"), n);
        record.setValue(
            QStringLiteral("digest"),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
        record.setValue(QStringLiteral("data"), CloudAsset::withBytes(bytes));
        QList<CloudRecordID> remove;
        if (n % 5 == 4 && saved.size() > 1)
            remove.append(saved.takeLast().recordID());
        const CloudBackend::RecordModify result = backend->modifyRecords({record}, remove, true);
        if (result.error || !result.itemErrors.isEmpty())
            return 1;
        saved.append(result.saved);
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
