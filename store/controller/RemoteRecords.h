#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// A clip set as another machine saved it, read from its server record.
struct RemoteClipSet {
    QString recordName;
    QString name;
    QDateTime createdDate;
    QDateTime updatedDate; // invalid: the record has none
};

// A clip as another machine saved it, read from its server record.
struct RemoteClip {
    QString recordName;
    qint64 hashKey = 0;
    qint64 osType = 0;
    // The sender's system-clip mark (its own clip 0); it marks nothing on
    // this machine.
    bool isSystemClip = false;
    // Nothing: the record has no category.
    std::optional<QString> category;
    QString appName;
    QString appURL;
    QString clipText;
    QDateTime createdDate;
    QDateTime updatedDate;
    // The keyed archive of the clip's data dictionary; null: none.
    QByteArray dataDictionary;
};
