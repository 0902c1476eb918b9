#pragma once

#include "app/windows/ShellWindows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class ClipManagerWindow;
class GuiUpdateRequests;

// The open clip manager windows and the ways to open and close them. At most
// one is open: the plain opening brings an open window to the front, every
// other opening closes the open ones first.
class ClipManagerWindows : public QObject {
    Q_OBJECT
public:
    ClipManagerWindows(GuiUpdateRequests& guiUpdates, const ShellWindows& windows,
                       QObject* parent = nullptr);
    ~ClipManagerWindows() override;

    // The content size of every new window.
    void setContentSize(const QSize& size) { m_contentSize = size; }
    QSize contentSize() const { return m_contentSize; }

    void openClipManager();
    void openClipManagerOnClip(const QString& clipSetName, const QDateTime& createdDate);
    void openClipManagerForNewClipSet();
    void openNewClipManagerOnClip(const QString& clipSetName, const QDateTime& createdDate);
    // A row of the pop-up paste menu; a row without a date selects now.
    void createNewClipManagWithSelMenuItem(const QString& clipSetName,
                                           const QDateTime& createdDate);
    void forgetClipManagerTitled(const QString& title);
    void closeAllClipManagers();
    void delayTimer();

    QList<ClipManagerWindow*> clipManagers() const;
    bool isEmpty() const { return clipManagers().isEmpty(); }

Q_SIGNALS:
    // A window is closing; it leaves the list right after.
    void windowClosing(ClipManagerWindow* window);
    // The toolbar's sidebar and dictation buttons of a window.
    void sidebarTriggered(ClipManagerWindow* window);
    void dictationTriggered(ClipManagerWindow* window);
    // The list became empty.
    void collectionEmptied();

public:
    // Offset of a new window from the centre of the screen.
    static constexpr int kOffsetX = 25;
    static constexpr int kOffsetDown = 40;
    static constexpr double kNewClipSetDelay = 0.8;

private:
    ClipManagerWindow* open(const ClipManagerContent& content, bool closeOthers);
    void bringToFront(ClipManagerWindow* window);

    GuiUpdateRequests& m_guiUpdates;
    const ShellWindows& m_windows;
    QSize m_contentSize{680, 450};
    QList<QPointer<ClipManagerWindow>> m_collection;
};
