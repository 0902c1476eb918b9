/*
 * Sets two hooks that turn stored clip data into widgets: a view placed under a given parent, and
 * an editor window that holds such a view.
 */
#include "composition/ClipEditorsWiring.h"

#include "clipmanager/viewers/ClipEditorHooks.h"
#include "editors/clipeditor/ClipEditor.h"
#include "editors/clipview/ClipView.h"
#include "platform/desktop/Appearance.h"

#include <QWidget>

void wireClipEditors(ClipEditorHooks& hooks, ClipWriter& store, const Appearance* appearance)
{
    // Stays empty without an appearance. Both hooks keep a copy.
    std::function<bool()> darkMode;
    if (appearance)
        darkMode = [appearance] { return appearance->isDarkMode(); };
    hooks.makeClipView = [darkMode](const ClipViewData& clip, QWidget* parent) -> QWidget* {
        std::unique_ptr<ClipView> view = ClipView::fromData(clip, darkMode);
        // The parent now owns the view, so the unique_ptr must let go of it.
        view->setParent(parent);
        return view.release();
    };
    hooks.openClipEditor = [&store, darkMode](const ClipViewData& clip) -> QWidget* {
        auto* editor = new ClipEditor(store);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->clip = ClipView::fromData(clip, darkMode);
        editor->showWindow();
        return editor;
    };
}
