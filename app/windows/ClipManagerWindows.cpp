/*
 * Opens, raises and closes the clip manager windows, and lists them through guarded pointers
 * because a window deletes itself once closed. The public openings describe what to show in a
 * ClipManagerContent and pass it to open(), which gets the view from the clipManagerContent hook
 * and connects the new window's signals to this object. When a window reports that it is closing,
 * the report is passed on first and an entry then leaves the list. Setting a content size affects
 * only windows opened afterwards.
 */
#include "app/windows/ClipManagerWindows.h"

#include "app/windows/ClipManagerWindow.h"
#include "app/windows/GuiUpdateRequests.h"
#include "platform/core/Dispatch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ClipManagerWindows::ClipManagerWindows(GuiUpdateRequests& guiUpdates, const ShellWindows& windows,
                                       QObject* parent)
    : QObject(parent), m_guiUpdates(guiUpdates), m_windows(windows)
{}

ClipManagerWindows::~ClipManagerWindows()
{
    for (const QPointer<ClipManagerWindow>& window : std::as_const(m_collection))
        if (window) {
            // Cut off first, so that no late signal from the window can run
            // forgetClipManagerTitled() and change the list while this loop walks it.
            window->disconnect(this);
            delete window.data();
        }
}

QList<ClipManagerWindow*> ClipManagerWindows::clipManagers() const
{
    QList<ClipManagerWindow*> windows;
    for (const QPointer<ClipManagerWindow>& window : m_collection)
        if (window)
            windows << window.data();
    return windows;
}

void ClipManagerWindows::bringToFront(ClipManagerWindow* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

ClipManagerWindow* ClipManagerWindows::open(const ClipManagerContent& content, bool closeOthers)
{
    // closeAllClipManagers() emits collectionEmptied even when there was nothing to close, so it
    // is called only when a window is open.
    if (closeOthers && !clipManagers().isEmpty())
        closeAllClipManagers();

    auto* window = new ClipManagerWindow(m_contentSize);
    QWidget* view = m_windows.clipManagerContent ? m_windows.clipManagerContent(content) : nullptr;
    if (view)
        window->setCentralWidget(view);
    else
        ShellWindows::unavailable("The clip manager's content");
    connect(window, &ClipManagerWindow::windowClosing, this, [this](ClipManagerWindow* closing) {
        Q_EMIT windowClosing(closing);
        forgetClipManagerTitled(closing->windowTitle());
    });
    connect(window, &ClipManagerWindow::sidebarTriggered, this,
            &ClipManagerWindows::sidebarTriggered);
    connect(window, &ClipManagerWindow::dictationTriggered, this,
            &ClipManagerWindows::dictationTriggered);

    // Centred on the screen, then moved right and down.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // For example, a 680 × 490 window on a 1920 × 1040 area starting at 0,0 is centred with
        // its corner at 620,275, and the offsets move it to 645,315.
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft() + QPoint(kOffsetX, kOffsetDown));
    }
    bringToFront(window);
    m_collection << window;
    return window;
}

void ClipManagerWindows::openClipManager()
{
    const QList<ClipManagerWindow*> open = clipManagers();
    if (!open.isEmpty()) {
        bringToFront(open.first());
        return;
    }
    // The local list named `open` hides the method, hence `this->`.
    this->open(ClipManagerContent{}, false);
}

void ClipManagerWindows::openClipManagerOnClip(const QString& clipSetName,
                                               const QDateTime& createdDate)
{
    open({ClipManagerContent::Kind::showingClip, clipSetName, createdDate}, true);
}

void ClipManagerWindows::openClipManagerForNewClipSet()
{
    open({ClipManagerContent::Kind::newClipSet, QString(), QDateTime()}, true);
    // A signal reaches only the receivers connected when it is emitted, so the command follows the
    // opening after a delay instead of going out at once.
    Dispatch::mainAfter(kNewClipSetDelay, this, [this] { delayTimer(); });
}

void ClipManagerWindows::delayTimer()
{
    Q_EMIT m_guiUpdates.clipSetCommand(ClipSetCommand::newClipSet);
}

void ClipManagerWindows::openNewClipManagerOnClip(const QString& clipSetName,
                                                  const QDateTime& createdDate)
{
    open({ClipManagerContent::Kind::showingClip, clipSetName, createdDate}, true);
}

void ClipManagerWindows::createNewClipManagWithSelMenuItem(const QString& clipSetName,
                                                           const QDateTime& createdDate)
{
    open({ClipManagerContent::Kind::showingClip, clipSetName,
          createdDate.isValid() ? createdDate : QDateTime::currentDateTime()},
         true);
}

// Stops at the first live window with this title, so another one sharing it stays listed. The null
// entries of windows already destroyed are swept out afterwards, so that they can't keep the list
// from counting as empty.
void ClipManagerWindows::forgetClipManagerTitled(const QString& title)
{
    for (qsizetype i = 0; i < m_collection.size(); ++i) {
        if (m_collection[i] && m_collection[i]->windowTitle() == title) {
            m_collection.removeAt(i);
            break;
        }
    }
    m_collection.removeAll(QPointer<ClipManagerWindow>());
    if (m_collection.isEmpty())
        Q_EMIT collectionEmptied();
}

void ClipManagerWindows::closeAllClipManagers()
{
    // Every window leaves the list, the hidden (minimised) ones as well.
    while (!m_collection.isEmpty()) {
        QPointer<ClipManagerWindow> window = m_collection.takeLast();
        if (!window)
            continue;
        // Put back before closing, because close() runs the windowClosing handlers synchronously
        // and they expect to find the window still listed.
        m_collection << window;
        window->close();
        // Takes the window out even if the handler did not, so the loop can't pick it again.
        m_collection.removeAll(window);
    }
    Q_EMIT collectionEmptied();
}
