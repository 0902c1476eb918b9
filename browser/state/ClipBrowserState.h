#pragma once

#include "browser/model/BrowserModel.h"
#include "foundation/vocabulary/ClipConstant.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class GuiUpdateRequests;
class Settings;
enum class BrowserSetting;

// Everything of the clip browser that is not drawing: the shown clip set and
// its highlight, the box settings as the view uses them, the window height,
// the reactions to the arrow keys, to a change of the clips and to a change
// of a browser setting. Settings are read at each use. The view repaints on
// changed().
class ClipBrowserState : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The area of the browser's screen that the desktop's panels leave
        // free; an empty rectangle when there is no screen.
        std::function<QRect()> availableFrame;
        // Places the open window along the side ("History" for horizontal
        // strips when no set is shown). Unset or no window: nothing.
        std::function<void(const QString& side, const QString& clipSetName)> placeWindow;
    };

    ClipBrowserState(BrowserModel& model, Settings& settings, GuiUpdateRequests& guiUpdates,
                     Hooks hooks, QObject* parent = nullptr);
    ~ClipBrowserState() override;

    // --- State ----------------------------------------------------------
    std::optional<BrowserClipSet> selcClipSet;
    QString selection = ClipSetName::History;
    int clipBoxWidth = 100;
    int clipBoxHeight = 100;
    int selectedScale = 100;
    int clipBoxSpace = 10;
    int clipToHighlight = 0;
    int centerClip = 0;
    bool showAppIcon = false;
    bool showTrigger = false;
    bool showTitle = false;
    QString displayPosition = QStringLiteral("Top/Center");
    int winHeight = 150;
    bool loopingFlag = false;

    BrowserModel& model() const { return m_model; }

    // Window height and, unless initial, the window's placement.
    void applySettings(bool initial);
    // Settings into the state; shows the model's first clip set.
    void loadSettings();
    // Boxes that fit, the middle position, looping mode and the first
    // highlight.
    void recenterStrip();
    // Moves the highlight by delta (wrapping; in looping mode the clips turn
    // under a fixed highlight).
    void moveHighlight(int delta);
    // Shows the first clip set of that name; an unknown name changes nothing.
    void selectClipSet(const QString& name);
    // An arrow key (Qt::Key_Left … Qt::Key_Down); false when the key press
    // is taken (Left and Right while "ClipSound" is off), true when it goes on.
    bool handleKeyDown(int key);
    // A browser setting changed: the state follows it.
    void followSetting(BrowserSetting setting);
    // The clips changed: the model reads them again and the first set is
    // shown.
    void reloadClips();
    // The browser closes: the model is emptied.
    void tearDown();

    bool isVertical() const;

    // Turns the list by one place: the first clip goes to the end.
    static void moveFirstClipToEnd(QList<BrowserClip>& clips);

Q_SIGNALS:
    void changed();

private:
    void showCopyOf(int index);

    BrowserModel& m_model;
    Settings& m_settings;
    GuiUpdateRequests& m_guiUpdates;
    Hooks m_hooks;
};
