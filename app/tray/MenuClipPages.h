#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <functional>
#include <optional>
#include <vector>

class ClipReader;

// The clips of one clip set that a menu numbers, newest first, read from the
// store a page at a time as the menu gets to them: a set of thousands of
// clips costs the pages read, not the whole set. The clips the filter leaves
// out are passed over, so a clip's place in the list is its number. Each
// page follows on from the last clip read, so clips added or removed before
// it meanwhile neither repeat nor skip a clip.
class MenuClipPages {
public:
    using Filter = std::function<bool(const Clip&)>;

    explicit MenuClipPages(ClipReader& store, int pageSize = 100);

    // Starts over on that set; nothing is read until asked for.
    void reset(const ClipSet& clipSet, Filter filter);
    // Forgets the set and every clip read.
    void clear();

    // Reads on until `count` clips are known or the set has no more.
    void readUpTo(int count);
    const std::vector<Clip>& clips() const { return m_clips; }
    int size() const { return int(m_clips.size()); }
    // Every clip of the set has been read.
    bool isComplete() const { return m_complete; }

private:
    ClipReader& m_store;
    int m_pageSize;
    std::optional<ClipSet> m_clipSet;
    Filter m_filter;
    std::vector<Clip> m_clips;
    // The last clip read, numbered or not: the next page follows it.
    std::optional<Clip> m_last;
    bool m_complete = true;
};
