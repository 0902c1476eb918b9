/*
 * Builds two parallel lists from the store, one of set records and one of their names, where the
 * same index means the same set in both. loadClipSets() fills them with metadata and loadContent()
 * later fills in the clips of one set in place. Both lists are changed together and changed() is
 * emitted after a rebuild or a clear, but not after loadContent(), so its caller has to refresh
 * whatever it shows.
 */
#include "browser/model/BrowserModel.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"

#include <algorithm>

namespace {

// Empty category and app name become nullopt, and a null app URL becomes the heading icon's name,
// so readers test one form of "absent". The stored clip is kept whole in source.
BrowserClip makeClip(const Clip& stored, qint64 counter)
{
    BrowserClip clip;
    clip.id = QString::number(counter);
    clip.counter = counter;
    clip.clipSetName = stored.clipSetName();
    clip.category = stored.category.isEmpty() ? std::nullopt : std::optional(stored.category);
    clip.creationDate = stored.createdDate;
    clip.appName = stored.appName.isEmpty() ? std::nullopt : std::optional(stored.appName);
    clip.hashKey = stored.hashKey;
    clip.trigger = stored.trigger;
    clip.triggerTitle = stored.triggerTitle;
    clip.appURL = stored.appURL.isNull() ? QString(BrowserClip::kAppHeadingIcon) : stored.appURL;
    clip.source = stored;
    return clip;
}

} // namespace

BrowserModel::BrowserModel(ClipReader* store, Settings& settings, QObject* parent)
    : QObject(parent), m_store(store), m_settings(settings)
{}

BrowserModel::~BrowserModel() = default;

void BrowserModel::clear()
{
    if (clipSetList.isEmpty() && clipSetStrArr.isEmpty())
        return;
    clipSetList.clear();
    clipSetStrArr.clear();
    Q_EMIT changed();
}

void BrowserModel::loadClipSets()
{
    clipSetList.clear();
    clipSetStrArr.clear();
    const int setLimit =
        int(std::max<qint64>(0, m_settings.integerForKey(DefaultsKey::ClipSetLimit)));
    qint64 clipLimit = m_settings.integerForKey(DefaultsKey::ClipsLimit);
    if (clipLimit <= 0)
        clipLimit = kDefaultClipsLimit;
    // The lists are already empty here, so the signal makes listeners drop the sets of an earlier
    // load.
    if (!m_store) {
        Q_EMIT changed();
        return;
    }

    std::vector<ClipSet> sets = m_store->fetchClipSets(setLimit);
    const QDateTime now = QDateTime::currentDateTime();
    // Undated sets count as created now: they go behind sets with past dates, and the stable sort
    // keeps their fetched order among themselves.
    std::stable_sort(sets.begin(), sets.end(), [&now](const ClipSet& a, const ClipSet& b) {
        if (!a.createdDate.isValid())
            return false;
        const QDateTime other = b.createdDate.isValid() ? b.createdDate : now;
        return a.createdDate < other;
    });

    bool frontTaken = false;
    for (const ClipSet& set : sets) {
        BrowserClipSet record;
        record.createdDate = set.createdDate.isValid() ? set.createdDate : now;
        record.clipSetName = set.name;
        qint64 taken = 0;
        for (const Clip& stored : m_store->cliplist(set, ClipOrder::newestFirst)) {
            if (taken >= clipLimit)
                break;
            // A clip without data takes no number and does not count towards the limit: of A, B
            // (no data) and C, A gets 0 and C gets 1. The counter thus equals the clip's position
            // in the new list, which the highlight relies on.
            if (!stored.hasDataDictionary())
                continue;
            record.clipList.append(makeClip(stored, taken));
            ++taken;
        }
        if (set.name == ClipSetName::History) {
            clipSetStrArr.prepend(set.name);
            clipSetList.prepend(record);
            frontTaken = true;
        } else if (set.name == ClipSetName::Favorites) {
            // Works whichever of the two comes first: after "History" this inserts at 1; before
            // it, at 0, and the later prepend of "History" pushes it to 1.
            const int at = frontTaken ? std::min<int>(1, int(clipSetList.size())) : 0;
            clipSetStrArr.insert(at, set.name);
            clipSetList.insert(at, record);
            frontTaken = true;
        } else {
            clipSetStrArr.append(set.name);
            clipSetList.append(record);
        }
    }
    Q_EMIT changed();
}

void BrowserModel::loadContent(int index)
{
    if (index < 0 || index >= clipSetList.size())
        return;
    BrowserClipSet& set = clipSetList[index];
    if (set.contentLoaded)
        return;
    set.contentLoaded = true;
    const bool showPassword = m_settings.boolForKey(DefaultsKey::ShowPasswordClip);
    for (BrowserClip& clip : set.clipList)
        clip.loadContent(showPassword);
}
