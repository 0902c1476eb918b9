#pragma once

#include <QPointF>
#include <QString>

class Clipboard;
class QTimer;

// Pushing the mouse against the screen edge named by "CursorAgainstSide"
// while Control is held opens the clip browser there; doing it again while
// the browser is open closes it. The mouse must leave the edge between two
// actions. Works on whichever monitor the mouse is on. The mouse is looked
// at ten times a second while Control is held with "CursorTouchSide" on, and
// not at all otherwise.
class ScreenEdgeTrigger {
public:
    explicit ScreenEdgeTrigger(Clipboard& clipboard);
    ~ScreenEdgeTrigger();

    // Control went down or up: the mouse is watched while it is held.
    void followControl(bool down);
    bool isWatchingMouse() const;
    // Looks at the mouse once (also on every tick of the clipboard).
    void check();
    // Whether an edge touch is to be ignored; closes the open browser when
    // the mouse came back to the edge.
    bool shouldSkip();

    // The mouse has left the edge since the trigger last acted.
    bool rangeOut = true;
    // Where the mouse was, relative to its screen's top-left corner, when the
    // trigger last opened the browser.
    QPointF lastPoint{-10, -10};

private:
    bool isBrowserOpen() const;
    void openBrowser(const QString& side);

    Clipboard& m_clipboard;
    QTimer* m_mouseTimer;
};
