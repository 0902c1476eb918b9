/*
 * Builds a hash index from record name to position once, in the constructor, so that each lookup
 * is one probe instead of a scan.
 */
#include "store/controller/ClipsetLookup.h"

ClipsetLookup::ClipsetLookup(std::vector<ClipSet> clipsets) : m_clipsets(std::move(clipsets))
{
    m_byRecordName.reserve(qsizetype(m_clipsets.size()));
    for (qsizetype i = 0; i < qsizetype(m_clipsets.size()); ++i) {
        const QString& name = m_clipsets[size_t(i)].recordName;
        // insert would replace an earlier entry, so the contains test is what keeps the first set
        // of a name.
        if (!name.isEmpty() && !m_byRecordName.contains(name))
            m_byRecordName.insert(name, i);
    }
}

const ClipSet* ClipsetLookup::withRecordName(const QString& recordName) const
{
    if (recordName.isEmpty())
        return nullptr;
    const auto found = m_byRecordName.constFind(recordName);
    return found == m_byRecordName.constEnd() ? nullptr : &m_clipsets[size_t(*found)];
}
