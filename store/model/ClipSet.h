#pragma once

#include <QDateTime>
#include <QString>

// One stored clip set, as read from the store. A set made with the plain
// constructor belongs to no store (id 0). Its clips are read through
// ClipStore::cliplist() or a ClipStoreReader.
class ClipSet {
public:
    qint64 id() const { return m_id; }
    bool isStored() const { return m_id > 0; }

    QString name;
    QDateTime createdDate;
    QDateTime updatedDate;
    bool syncStatus = false;
    QString recordName;

    bool operator==(const ClipSet& other) const = default;

private:
    friend class ClipRows;
    qint64 m_id = 0;
};
