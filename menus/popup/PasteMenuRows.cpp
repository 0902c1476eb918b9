#include "menus/popup/PasteMenuRows.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowPrefetcher.h"
#include "menus/setpopup/ClipSetPopupMenu.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "store/persistence/ClipStoreReader.h"

#include <QPointer>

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
    const bool largePicture = !content && clip.isStored() && m_services.openReader &&
                              clip.category == ClipKind::Image &&
                              clip.archiveSize() > PopupClipRowPrefetcher::kMaxKeptArchive;
    if (largePicture) {
        content = std::make_shared<const PopupClipRowContent>(PopupClipRowContent::pictureToRead());
    } else if (!content) {
        auto read =
            std::make_shared<PopupClipRowContent>(*PopupClipRow::readContent(clip, m_services));
        read->dropLargeDictionary(clip.archiveSize(), PopupClipRowPrefetcher::kMaxKeptArchive);
        content = read;
        m_prefetcher->remember(clip, showPassword, content);
    }
    auto* row = new PopupClipRow(clip, index, setNumber, m_services, content, parent);
    if (!row->isValidClip) {
        delete row;
        return nullptr;
    }
    if (largePicture)
        readPictureLater(clip.id(), row, showPassword);
    // A row chosen with the keyboard (Return) pastes as a plain click does;
    // a click is handled by the row's view and chooses no item.
    ClipMenuServices* services = &m_services;
    row->onSelected.append([services](PopupClipRow* item) {
        if (!item->category || !services->hooks.pasteClipFromMenu)
            return;
        const ClipDictionary dictionary = item->clipDictionary();
        if (!dictionary.isEmpty())
            services->hooks.pasteClipFromMenu(dictionary, *item->category);
    });
    return row;
}

void PasteMenuRows::readPictureLater(qint64 clipId, PopupClipRow* row, bool showPasswordClip)
{
    m_picturesToRead.append({row, clipId, showPasswordClip});
    if (!m_readingPicture)
        readNextPicture();
}

void PasteMenuRows::readNextPicture()
{
    while (!m_picturesToRead.isEmpty() && !m_picturesToRead.first().row)
        m_picturesToRead.removeFirst();
    m_readingPicture = !m_picturesToRead.isEmpty();
    if (!m_readingPicture)
        return;
    const PictureToRead next = m_picturesToRead.takeFirst();
    QPointer<PasteMenuRows> self(this);
    const auto openReader = m_services.openReader;
    Dispatch::global([self, openReader, next] {
        const std::unique_ptr<ClipStoreReader> reader = openReader();
        const std::optional<Clip> stored = reader ? reader->clip(next.clipId) : std::nullopt;
        const PopupClipRowPrefetcher::Content content =
            stored ? PopupClipRowPrefetcher::readComplete(*stored, next.showPasswordClip) : nullptr;
        const Clip read = stored.value_or(Clip());
        Dispatch::mainAsync([self, next, read, content] {
            if (!self)
                return;
            // Kept for the open menu only: a closed one has let its rows go.
            if (content && next.row) {
                self->m_prefetcher->remember(read, next.showPasswordClip, content);
                next.row->showPicture(*content);
            }
            self->readNextPicture();
        });
    });
}
