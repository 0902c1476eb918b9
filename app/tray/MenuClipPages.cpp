/*
 * Collects the clips that pass a filter: reset names the set, then readUpTo fetches store pages,
 * each after the last clip fetched, until enough have passed.
 */
#include "app/tray/MenuClipPages.h"

#include "store/controller/ClipReader.h"

#include <algorithm>

MenuClipPages::MenuClipPages(ClipReader& store, int pageSize)
    : m_store(store), m_pageSize(std::max(1, pageSize))
{}

void MenuClipPages::reset(const ClipSet& clipSet, Filter filter)
{
    clear();
    m_clipSet = clipSet;
    m_filter = std::move(filter);
    m_complete = false;
}

void MenuClipPages::clear()
{
    m_clipSet.reset();
    m_filter = {};
    m_clips.clear();
    m_clips.shrink_to_fit();
    m_last.reset();
    m_complete = true;
}

void MenuClipPages::readUpTo(int count)
{
    while (!m_complete && size() < count) {
        const std::vector<Clip> page =
            m_last ? m_store.fetchClipsAfter(*m_clipSet, *m_last, m_pageSize)
                   : m_store.fetchClips(*m_clipSet, ClipOrder::newestFirst, m_pageSize);
        // A short page ends the set; 200 clips at 100 a page take a third, empty fetch.
        if (int(page.size()) < m_pageSize)
            m_complete = true;
        if (page.empty())
            break;
        // Taken before filtering, so a page rejected whole still moves the reading on.
        m_last = page.back();
        for (const Clip& clip : page) {
            if (!m_filter || m_filter(clip))
                m_clips.push_back(clip);
        }
    }
}
