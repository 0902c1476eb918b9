/*
 * Indexes a snapshot of the clip sets by record name, keeping the first set of each name and
 * skipping empty names.
 */
#include "store/controller/ClipSetLookup.h"

ClipSetLookup::ClipSetLookup(std::vector<ClipSet> clipSets) : m_clipSets(std::move(clipSets))
{
    // The hash holds positions and not pointers, so a copied or moved lookup still refers to its
    // own vector.
    m_byRecordName.reserve(qsizetype(m_clipSets.size()));
    for (qsizetype i = 0; i < qsizetype(m_clipSets.size()); ++i) {
        const QString& name = m_clipSets[size_t(i)].recordName;
        if (!name.isEmpty() && !m_byRecordName.contains(name))
            m_byRecordName.insert(name, i);
    }
}

const ClipSet* ClipSetLookup::withRecordName(const QString& recordName) const
{
    if (recordName.isEmpty())
        return nullptr;
    const auto found = m_byRecordName.constFind(recordName);
    return found == m_byRecordName.constEnd() ? nullptr : &m_clipSets[size_t(*found)];
}
