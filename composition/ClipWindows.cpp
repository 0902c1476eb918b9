/*
 * Opens note, pin and resize windows when the shell or the per-clip action menu asks. plugInto
 * sets the hooks and remembers both structs, and the destructor empties the same hooks. Copying
 * from a note and resizing an image go back through the shell's clipboard.
 */
#include "composition/ClipWindows.h"

#include "app/shell/ApplicationShell.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/transforms/ClipboardTransforms.h"
#include "editors/note/NoteWindow.h"
#include "editors/pin/PinWindow.h"
#include "editors/resize/ResizeImageWindow.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/actions/ClipMenuActionServices.h"

ClipWindows::ClipWindows(Alert& alert, ApplicationShell& shell, QObject* parent)
    : QObject(parent), m_alert(alert), m_shell(shell)
{}

ClipWindows::~ClipWindows()
{
    // Null when plugInto was never called, and there is nothing to empty then.
    if (m_shellWindows)
        m_shellWindows->openNoteWindow = nullptr;
    if (m_actionWindows) {
        m_actionWindows->pinText = nullptr;
        m_actionWindows->pinImage = nullptr;
        m_actionWindows->resizeImage = nullptr;
    }
}

void ClipWindows::plugInto(ShellWindows& windows, ClipMenuActionServices& actions)
{
    m_shellWindows = &windows;
    m_actionWindows = &actions.windows;
    windows.openNoteWindow = [this] { openNoteWindow(); };
    // Pinning needs no state from here, so these two capture nothing, while resizeImage needs the
    // kept dialog.
    actions.windows.pinText = [](const AttributedText& text) { PinWindow::pinText(text); };
    actions.windows.pinImage = [](const QImage& image) { PinWindow::pinImage(image); };
    actions.windows.resizeImage = [this](const QImage& image) { resizeImage(image); };
}

void ClipWindows::openNoteWindow()
{
    QPointer<ApplicationShell> guard(&m_shell);
    NoteWindowServices services{m_alert};
    services.copyText = [guard](const QString& text) {
        if (guard)
            guard->clipboard().copyText(text);
    };
    // Copied to a local so that the lambda does not hold this, which a note window may outlive. It
    // is null before plugInto, and the fallback then runs.
    ShellWindows* shellWindows = m_shellWindows;
    services.openSettings = [shellWindows] {
        if (shellWindows && shellWindows->showPreferencesPane)
            shellWindows->showPreferencesPane(PrefsPane::General, GeneralPrefsTab::NoteWindow);
        else
            ShellWindows::unavailable("The preferences window");
    };
    NoteWindow::open(services);
}

void ClipWindows::resizeImage(const QImage& image)
{
    if (!m_resize) {
        QPointer<ApplicationShell> guard(&m_shell);
        m_resize = std::make_unique<ResizeImageWindow>([guard](const QImage& source, QSizeF size) {
            // Gives false without trying a resize when the shell is gone.
            return guard && guard->clipboard().transforms().resizeImage(source, size);
        });
    }
    // The dialog is reused, so each call must replace the image of the one before.
    m_resize->sourceImage = image;
    m_resize->showWindow();
}
