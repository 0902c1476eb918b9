#pragma once

#include "store/model/ClipSet.h"

#include <QHash>
#include <QString>

#include <vector>

// The store's clip sets as read at one moment, in the store's order, with
// the first set of each record name at hand: records from other machines
// find their set here instead of each reading and scanning every set.
class ClipSetLookup {
public:
    explicit ClipSetLookup(std::vector<ClipSet> clipSets);

    const std::vector<ClipSet>& all() const { return m_clipSets; }
    // The first set (in the store's order) whose record has that name;
    // null for none, and for an empty name.
    const ClipSet* withRecordName(const QString& recordName) const;

private:
    std::vector<ClipSet> m_clipSets;
    QHash<QString, qsizetype> m_byRecordName;
};
