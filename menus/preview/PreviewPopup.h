#pragma once

#include "foundation/utilities/Throttler.h"

#include <memory>

class TrayClipRow;
class PopupFrame;
struct ClipMenuServices;

// Shows the preview of the highlighted clip in a popover on the right of its
// row, once the user rests on the row: the first preview after the menu
// opened waits 1.5 s, later ones 0.7 s (the menu sets the first delay when it
// opens). Moving the highlight, filtering or closing the menu closes the
// popover and cancels one still waiting.
class PreviewPopup {
public:
    static constexpr double kFirstDelay = 1.5;
    static constexpr double kLaterDelay = 0.7;

    explicit PreviewPopup(ClipMenuServices* services);
    ~PreviewPopup();

    // The throttle, made on first use (1.5 s on the main queue).
    Throttler& previewThrottle();
    PopupFrame* previewPopup() const { return m_popover.get(); }

    void showPreview(TrayClipRow* row);
    void closePreview();

private:
    ClipMenuServices* m_services;
    std::unique_ptr<Throttler> m_throttle;
    std::unique_ptr<PopupFrame> m_popover;
};
