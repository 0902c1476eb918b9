/*
 * Turns stored clips into actions for the paste menu. makeRow first asks the prefetcher for a
 * clip's content; on a miss it reads the clip itself and hands the result to the prefetcher to
 * remember until menuClosed. The password setting goes along with both calls, since what is read
 * from a clip depends on it.
 */
#include "menus/popup/PasteMenuRows.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowPrefetcher.h"
#include "menus/setpopup/ClipSetPopupMenu.h"
#include "platform/core/Settings.h"

PasteMenuRows::PasteMenuRows(ClipMenuServices& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_prefetcher(std::make_unique<PopupClipRowPrefetcher>(services.openReader))
{}

PasteMenuRows::~PasteMenuRows() = default;

void PasteMenuRows::readAhead()
{
    m_prefetcher->prefetch(ClipSetPopupMenu::rowLimit(m_services.settings),
                           m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip));
}

void PasteMenuRows::menuClosed()
{
    m_prefetcher->forgetRowsNotReadAhead();
}

QAction* PasteMenuRows::makeRow(const Clip& clip, int index, int setNumber, QObject* parent)
{
    const bool showPassword = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
    PopupClipRow::Content content = m_prefetcher->content(clip, showPassword);
    // A picture is read from its thumbnail: its data stays in the store.
    if (!content) {
        auto read =
            std::make_shared<PopupClipRowContent>(*PopupClipRow::readContent(clip, m_services));
        // Done on a copy of its own, before the content is shared as read-only. A row whose
        // dictionary was dropped gets it back through clipDictionary().
        read->dropLargeDictionary(clip.archiveSize(), PopupClipRowPrefetcher::kMaxKeptArchive);
        content = read;
        m_prefetcher->remember(clip, showPassword, content);
    }
    auto* row = new PopupClipRow(clip, index, setNumber, m_services, content, parent);
    // Such a row has no view to show, so it is deleted here instead of staying with its parent.
    if (!row->isValidClip) {
        delete row;
        return nullptr;
    }
    // A row chosen with the keyboard (Return) pastes as a plain click does;
    // a click is handled by the row's view and chooses no item.
    ClipMenuServices* services = &m_services;
    // The handler holds the services, not this object, so they must outlive the row. Without a
    // category, or with an empty dictionary, nothing is pasted.
    row->onSelected.append([services](PopupClipRow* item) {
        if (!item->category || !services->hooks.pasteClipFromMenu)
            return;
        const ClipDictionary dictionary = item->clipDictionary();
        if (!dictionary.isEmpty())
            services->hooks.pasteClipFromMenu(dictionary, *item->category);
    });
    return row;
}
