/*
 * Builds the preview for a row, hands it to a popover and shows it while a popup menu is open.
 * Closing cancels the throttle and destroys the popover but keeps the throttle itself, so its
 * delay carries over to the next preview.
 */
#include "menus/preview/PreviewPopup.h"

#include "menus/preview/PopupFrame.h"
#include "menus/preview/Preview.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"

#include <QApplication>

PreviewPopup::PreviewPopup(ClipMenuServices* services) : m_services(services) {}

// Defined here, where PopupFrame is a complete type, as the unique_ptr needs that to delete it.
PreviewPopup::~PreviewPopup() = default;

Throttler& PreviewPopup::previewThrottle()
{
    if (!m_throttle)
        m_throttle = std::make_unique<Throttler>(kFirstDelay, qApp);
    return *m_throttle;
}

void PreviewPopup::showPreview(TrayClipRow* row)
{
    if (!m_popover)
        m_popover = std::make_unique<PopupFrame>();
    const std::optional<Clip> clip = row ? row->clip : std::nullopt;
    Preview* preview = makePreviewFor(clip, m_services);
    preview->item = clip;
    m_popover->setContentWidget(preview);
    // The preview is shown beside the open menu only.
    QWidget* openMenu = QApplication::activePopupWidget();
    if (!openMenu)
        return;
    // Such a preview is built and measured beforehand so that the popover knows its size.
    if (preview->hasTriggerRow()) {
        preview->buildView();
        preview->adjustSize();
        m_popover->contentSize = preview->sizeHint();
    }
    previewThrottle().setMinimumDelay(kLaterDelay);
    // The row may have lost its view or be hidden by now; then nothing is shown.
    TrayClipRowView* view = row ? row->view() : nullptr;
    if (view && view->isVisible())
        m_popover->showRelativeTo(view, Qt::RightEdge);
}

void PreviewPopup::closePreview()
{
    // A preview still waiting for its delay is not shown.
    previewThrottle().cancel();
    if (m_popover) {
        m_popover->close();
        m_popover.reset();
    }
}
