/*
 * Makes and adjusts the clip rows of the tray menus and decides which clip content is read ahead
 * for them. makeRow() takes content the prefetcher already holds; failing that, the row is built
 * without it, and what it shows is handed back to the prefetcher or completed by a worker.
 * prefetchFor() sets both what is kept and what is read next, while prefetchNextPage() only adds
 * to it when nothing is under way. The other methods take plain actions and cast them, so an item
 * that is not a clip row yields an empty or null result, or is left alone.
 */
#include "menus/tray/TrayClipMenuRows.h"

#include "app/tray/MenuTags.h"
#include "app/tray/TrayController.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/rows/ClipRowKeys.h"
#include "menus/rows/ClipRowPrefetcher.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/FilterMenuItemView.h"
#include "menus/tray/SubMenu.h"
#include "menus/tray/TrayClipMenu.h"
#include "platform/core/Settings.h"

#include <QPointer>

TrayClipMenuRows::TrayClipMenuRows(ClipMenuServices& services)
    : m_services(services), m_prefetcher(std::make_unique<ClipRowPrefetcher>(services.openReader))
{}

TrayClipMenuRows::~TrayClipMenuRows() = default;

QAction* TrayClipMenuRows::makeRow(const Clip& clip, int tag, const QColor& colour, QMenu* menu)
{
    // The status menus choose their rows from the keyboard themselves; a
    // clip set's submenu is a plain menu.
    if (!qobject_cast<TrayClipMenu*>(menu))
        ClipRowKeys::installOn(menu);
    // Read once per row, so that the lookup, the worker's read and the remembered content all go
    // by the same value.
    const bool showPassword = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
    if (ClipRowPrefetcher::Content content = m_prefetcher->content(clip, showPassword))
        return new TrayClipRow(clip, tag, colour, content, m_services, menu);
    auto* row = new TrayClipRow(clip, tag, colour, m_services, menu);
    const TrayClipRow::Content& content = row->content();
    if (content->provisional) {
        // Its data is read on a worker; the row shows it once it is there.
        QPointer<TrayClipRow> made(row);
        // The menu may delete the row before the read ends; the guarded pointer is then null and
        // the result is dropped.
        m_prefetcher->readLargeRow(clip, showPassword, [made](const TrayClipRow::Content& read) {
            if (made)
                made->showContent(read);
        });
    } else if (clip.isStored()) {
        // Large data is not kept once the row has what it shows.
        if (clip.archiveSize() > ClipRowPrefetcher::kMaxKeptArchive)
            content->dropLargeData();
        // Comes after the large data is dropped, so that data is not remembered with the rest. An
        // archive of exactly kMaxKeptArchive still keeps its data, and a clip that is not stored
        // is not remembered at all.
        m_prefetcher->remember(clip, showPassword, content);
    }
    return row;
}

std::optional<std::vector<Clip>> TrayClipMenuRows::preparedClips(const ClipSet& clipSet)
{
    return m_prefetcher->clipsOf(clipSet.id());
}

void TrayClipMenuRows::prefetchFor(TrayController& controller)
{
    ClipRowPrefetcher::Request request;
    request.showPasswordClip = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
    // The clips whose content survives retainOnly(): the rows already loaded and the page after
    // them. With 100 loaded items and 30 clips the loop stops at 30; with 250 clips it takes
    // indexes 0 to 99.
    QSet<qint64> shown;
    const std::vector<Clip>& clips = controller.mainMenuClips().clips();
    for (int i = 0; i < controller.loadedItems() && i < int(clips.size()); ++i)
        shown.insert(clips[size_t(i)].id());
    for (const Clip& clip : controller.nextMainMenuPage()) {
        if (clip.isStored()) {
            request.historyClipIds.append(clip.id());
            shown.insert(clip.id());
        }
    }
    // The next page's ids must be in the set by now, or content read for it earlier would be let
    // go just before it is asked for again.
    m_prefetcher->retainOnly(shown);
    // History is left out because its clips are requested one by one above. The other stored sets
    // are all passed on; no limit is applied here.
    for (const ClipSet& set : controller.clipSetItems()) {
        if (set.name != ClipSetName::History && set.isStored())
            request.clipSetIds.append(set.id());
    }
    m_prefetcher->prefetch(request);
}

void TrayClipMenuRows::prefetchNextPage(TrayController& controller)
{
    // A read of the clip sets still under way would be abandoned: it is
    // asked for again.
    if (m_prefetcher->isBusy()) {
        prefetchFor(controller);
        return;
    }
    // Asks for history clips only and leaves out retainOnly(), so this path lets go of nothing.
    ClipRowPrefetcher::Request request;
    request.showPasswordClip = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
    for (const Clip& clip : controller.nextMainMenuPage()) {
        if (clip.isStored())
            request.historyClipIds.append(clip.id());
    }
    if (!request.historyClipIds.isEmpty())
        m_prefetcher->prefetch(request);
}

void TrayClipMenuRows::setNumberLabel(QAction* row, const QString& label)
{
    // A row can be without a view, in which case the label is dropped silently.
    if (auto* item = qobject_cast<TrayClipRow*>(row); item && item->view())
        item->view()->setHotkeyLabel(label);
}

QString TrayClipMenuRows::clipTitle(const QAction* row) const
{
    const auto* item = qobject_cast<const TrayClipRow*>(row);
    return item ? item->clipTitle : QString();
}

bool TrayClipMenuRows::isClipRow(const QAction* item) const
{
    return qobject_cast<const TrayClipRow*>(item) != nullptr;
}

QMenu* TrayClipMenuRows::makeContextSubmenu(QAction* row, QMenu* parent)
{
    auto* item = qobject_cast<TrayClipRow*>(row);
    return item ? item->makeContextSubmenu(parent) : nullptr;
}

QAction* TrayClipMenuRows::makeFilterItem(QMenu* menu)
{
    // A TrayClipMenu adds the row itself, so that it is recorded with the items its filter hides
    // and restores. In any other menu the row gets the same tag, -3, but nothing records it.
    if (auto* clipMenu = qobject_cast<TrayClipMenu*>(menu))
        return clipMenu->addFilterItem();
    auto* item = new FilterMenuItem(new FilterMenuItemView, menu);
    setMenuTag(item, -3);
    menu->addAction(item);
    return item;
}

QString TrayClipMenuRows::fittedTitle(const QAction* row) const
{
    const auto* item = qobject_cast<const TrayClipRow*>(row);
    return item ? item->fittedTitle() : QString();
}

void TrayClipMenuRows::applyClipsMaxWidth(QMenu* menu, int width)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        auto* row = qobject_cast<TrayClipRow*>(item);
        // Rows with a tag of zero or below keep their width, yet their submenus are still visited
        // below. The recursion reaches clip rows at any depth.
        if (row && menuTag(row) > 0 && row->view())
            row->view()->setRowWidth(width);
        if (item->menu())
            applyClipsMaxWidth(item->menu(), width);
    }
}
