#pragma once

#include "store/model/ClipSet.h"

#include <QHash>
#include <QString>

#include <vector>

// The store's clip sets as read at one moment, in the store's order, with
// the first set of each record name at hand: records from other machines
// find their set here instead of each reading and scanning every set.
class ClipsetLookup {
public:
    explicit ClipsetLookup(std::vector<Clipsets> clipsets);

    const std::vector<Clipsets>& all() const { return m_clipsets; }
    // The first set (in the store's order) whose record has that name;
    // null for none, and for an empty name.
    const Clipsets* withRecordName(const QString& recordName) const;

private:
    std::vector<Clipsets> m_clipsets;
    QHash<QString, qsizetype> m_byRecordName;
};
