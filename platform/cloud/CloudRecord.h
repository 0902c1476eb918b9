#pragma once

#include "platform/cloud/CloudIdentifiers.h"
#include "platform/cloud/CloudValue.h"

#include <QDateTime>
#include <QMap>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

class CloudRecordData;

// One record: a type, an ID (name and zone), typed fields, and what the
// server adds when it stores it: the change tag of the stored version and
// the creation and modification dates. A record that has never been saved
// has no change tag; saving one that has asks the server to replace exactly
// that version (another version there fails the save with "server record
// changed"). Copies are cheap and independent (copy on write).
class CloudRecord {
public:
    CloudRecord();
    CloudRecord(const QString& recordType, const CloudRecordID& recordID);
    CloudRecord(const CloudRecord&);
    CloudRecord& operator=(const CloudRecord&);
    ~CloudRecord();

    bool isNull() const;
    QString recordType() const;
    CloudRecordID recordID() const;

    // An absent field reads as a null value; setting a null value removes
    // the field.
    CloudValue value(const QString& key) const;
    void setValue(const QString& key, const CloudValue& value);
    void removeValue(const QString& key);
    bool contains(const QString& key) const;
    QStringList allKeys() const;
    QMap<QString, CloudValue> values() const;

    // Set by the server; empty until the record has been saved or fetched.
    QString recordChangeTag() const;
    QDateTime creationDate() const;
    QDateTime modificationDate() const;
    // For backends only.
    void setServerFields(const QString& changeTag, const QDateTime& created,
                         const QDateTime& modified);

    // The same fields and server fields (assets compared by file).
    friend bool operator==(const CloudRecord& a, const CloudRecord& b);

private:
    QSharedDataPointer<CloudRecordData> d;
};
