/*
 * Keeps the clip browser's state and turns keys, clip changes and setting changes into updates of
 * it. A reload runs from the model through loadSettings() to showCopyOf() and recenterStrip(),
 * which decides between a fixed strip and a looping one. The shown set is a copy of the model's
 * record, so turning its clips and marking the highlight leave the model's order alone. A clip is
 * highlighted by its counter, not by its place in the list, because looping mode reorders the
 * list.
 */
#include "browser/state/ClipBrowserState.h"

#include "app/windows/GuiUpdateRequests.h"
#include "browser/layout/BrowserGeometry.h"
#include "browser/layout/LineLayout.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QDateTime>

ClipBrowserState::ClipBrowserState(BrowserModel& model, Settings& settings,
                                   GuiUpdateRequests& guiUpdates, Hooks hooks, QObject* parent)
    : QObject(parent), m_model(model), m_settings(settings), m_guiUpdates(guiUpdates),
      m_hooks(std::move(hooks))
{
    BrowserClipSet placeholder;
    placeholder.createdDate = QDateTime::currentDateTime();
    placeholder.clipSetName = QStringLiteral("Sample clipset");
    selcClipSet = placeholder;
    // Sets the height alone, from the placeholder's name; passing true keeps the window from being
    // placed during construction.
    applySettings(true);
    // A change announced by another thread is handled on this (the GUI) one.
    connect(&m_guiUpdates, &GuiUpdateRequests::browserClipsChanged, this,
            &ClipBrowserState::reloadClips);
    connect(&m_guiUpdates, &GuiUpdateRequests::browserSettingChanged, this,
            &ClipBrowserState::followSetting);
}

ClipBrowserState::~ClipBrowserState() = default;

bool ClipBrowserState::isVertical() const
{
    return LineLayout::isColumn(displayPosition);
}

// The height depends on the shown set's name, so this has to run after selcClipSet has been
// replaced. The window is placed only when a side is stored and LineLayout finds an axis for it.
void ClipBrowserState::applySettings(bool initial)
{
    const BrowserGeometry::Sizes sizes = BrowserGeometry::Sizes::read(m_settings);
    const std::optional<QString> name =
        selcClipSet ? std::optional(selcClipSet->clipSetName) : std::nullopt;
    winHeight = BrowserGeometry::stripHeight(sizes, name);
    Q_EMIT changed();
    if (initial || !m_hooks.placeWindow)
        return;
    if (!m_settings.contains(QString(DefaultsKey::CursorAgainstSide)))
        return;
    const QString side = m_settings.stringForKey(DefaultsKey::CursorAgainstSide);
    if (LineLayout::axisOf(side))
        m_hooks.placeWindow(side, name.value_or(QString(ClipSetName::History)));
}

void ClipBrowserState::loadSettings()
{
    if (m_settings.contains(QString(DefaultsKey::CursorAgainstSide)))
        displayPosition = m_settings.stringForKey(DefaultsKey::CursorAgainstSide);
    qint64 width = m_settings.integerForKey(DefaultsKey::CBBoxWidth);
    // A missing or non-positive side is written back as the default before Sizes is read below, so
    // the sizes used here and in later reads agree with the stored value.
    if (width < 1) {
        width = BrowserGeometry::kDefaultBoxSize;
        m_settings.setInteger(QString(DefaultsKey::CBBoxWidth), width);
        m_settings.synchronize();
    }
    qint64 height = m_settings.integerForKey(DefaultsKey::CBBoxHeight);
    if (height < 1) {
        height = BrowserGeometry::kDefaultBoxSize;
        m_settings.setInteger(QString(DefaultsKey::CBBoxHeight), height);
        m_settings.synchronize();
    }
    const BrowserGeometry::Sizes sizes = BrowserGeometry::Sizes::read(m_settings);
    showAppIcon = sizes.icon;
    showTrigger = sizes.trigger;
    showTitle = sizes.title;
    // With paired sides the width decides for both when everything is loaded; followSetting()
    // instead lets the side that was just changed decide.
    if (m_settings.boolForKey(DefaultsKey::CBPairSquare)) {
        clipBoxWidth = clipBoxHeight = sizes.boxWidth;
    } else {
        clipBoxWidth = sizes.boxWidth;
        clipBoxHeight = sizes.boxHeight;
    }
    clipBoxSpace = sizes.gap;
    if (!m_model.clipSetList.isEmpty()) {
        selection = m_model.clipSetStrArr.value(0);
        showCopyOf(0);
        recenterStrip();
    }
    selectedScale = sizes.zoom;
    Q_EMIT changed();
}

// The content has to be loaded before the copy is made, since the copy would not receive what the
// model reads afterwards. The index must be valid: at() does not tolerate one out of range.
void ClipBrowserState::showCopyOf(int index)
{
    m_model.loadContent(index);
    selcClipSet = m_model.clipSetList.at(index);
}

// Chooses the mode from the number of boxes that fit. With room for 7, centerClip is 3: a set of 4
// clips stays still and starts at clip 0, while a set of 10 loops and starts at the clip with
// counter 3. Without a shown clip or a usable screen area, the mode and highlight stay as they
// were.
void ClipBrowserState::recenterStrip()
{
    if (!selcClipSet || selcClipSet->clipList.isEmpty())
        return;
    const QRect available = m_hooks.availableFrame ? m_hooks.availableFrame() : QRect();
    if (available.isEmpty())
        return;
    const BrowserGeometry::Sizes sizes = BrowserGeometry::Sizes::read(m_settings);
    const QString side = m_settings.stringForKey(DefaultsKey::CursorAgainstSide);
    const int fit = BrowserGeometry::boxCount(side, sizes, selcClipSet->clipSetName, available);
    centerClip = fit / 2;
    if (selcClipSet->clipList.size() < fit) {
        // Looping has to be off before the call below, or the list would be turned as well.
        // Starting from -1, the step of +1 lands on clip 0 and marks it, and moveHighlight() emits
        // changed().
        loopingFlag = false;
        clipToHighlight = -1;
        moveHighlight(+1);
        return;
    }
    loopingFlag = true;
    clipToHighlight = centerClip;
    for (BrowserClip& clip : selcClipSet->clipList)
        clip.isHighlightedClip = clip.counter == centerClip;
    Q_EMIT changed();
}

// The target wraps at both ends: with 5 clips, 4 goes on to 0 and 0 goes back to 4. In looping
// mode the list also turns one place whatever the size of delta, so only steps of +1 and -1 keep
// the highlight where it is.
void ClipBrowserState::moveHighlight(int delta)
{
    int next = clipToHighlight + delta;
    const int last = selcClipSet ? int(selcClipSet->clipList.size()) - 1 : 0;
    if (next < 0)
        next = last;
    if (next > last)
        next = 0;
    clipToHighlight = next;
    if (!selcClipSet) {
        Q_EMIT changed();
        return;
    }
    QList<BrowserClip>& clips = selcClipSet->clipList;
    // Example with counters 0 1 2 3 4 and clip 2 highlighted in the middle: a step right makes 3
    // the target and the list 1 2 3 4 0, so clip 3 is now in the middle. A step left makes 1 the
    // target and the list 4 0 1 2 3.
    if (loopingFlag && !clips.isEmpty()) {
        if (delta > 0)
            moveFirstClipToEnd(clips);
        else
            clips.prepend(clips.takeLast());
    }
    for (BrowserClip& clip : clips)
        clip.isHighlightedClip = clip.counter == next;
    Q_EMIT changed();
}

// Does not update selection, so a caller that moves through the names sets it first, as
// handleKeyDown() does. The copy comes first because both the box count and the window height are
// worked out from the new set's name.
void ClipBrowserState::selectClipSet(const QString& name)
{
    for (int i = 0; i < m_model.clipSetList.size(); ++i) {
        if (m_model.clipSetList.at(i).clipSetName != name)
            continue;
        showCopyOf(i);
        recenterStrip();
        applySettings(false);
        return;
    }
}

bool ClipBrowserState::handleKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveHighlight(key == Qt::Key_Left ? -1 : +1);
        return m_settings.boolForKey(DefaultsKey::ClipSound);
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const QStringList& names = m_model.clipSetStrArr;
        const qsizetype at = names.indexOf(selection);
        // Also keeps the modulo below from dividing by zero.
        if (names.isEmpty() || at < 0)
            return true;
        const qsizetype count = names.size();
        // Adding count - 1 steps back without a negative remainder: of 3 sets, Up from 0 gives (0
        // + 2) % 3 = 2, and Down from 2 gives 0.
        const qsizetype next = key == Qt::Key_Down ? (at + 1) % count : (at + count - 1) % count;
        selection = names.at(next);
        selectClipSet(selection);
        return true;
    }
    default:
        return true;
    }
}

// Updates just the fields that belong to the changed setting. Position, width and height also
// recenter the strip, which may switch the looping mode and moves the highlight back to its
// starting clip.
void ClipBrowserState::followSetting(BrowserSetting setting)
{
    const BrowserGeometry::Sizes sizes = BrowserGeometry::Sizes::read(m_settings);
    // Guards the view's sizes against a stored value below 1, without writing the default back as
    // loadSettings() does.
    const auto boxSide = [](int value) {
        return value < 1 ? BrowserGeometry::kDefaultBoxSize : value;
    };
    const bool pair = m_settings.boolForKey(DefaultsKey::CBPairSquare);
    switch (setting) {
    case BrowserSetting::position:
        // With no stored side the current position stays, rather than being replaced by an empty
        // string.
        if (m_settings.contains(QString(DefaultsKey::CursorAgainstSide)))
            displayPosition = m_settings.stringForKey(DefaultsKey::CursorAgainstSide);
        applySettings(false);
        recenterStrip();
        break;
    case BrowserSetting::width:
        clipBoxWidth = boxSide(sizes.boxWidth);
        if (pair)
            clipBoxHeight = clipBoxWidth;
        applySettings(false);
        recenterStrip();
        break;
    case BrowserSetting::height:
        clipBoxHeight = boxSide(sizes.boxHeight);
        if (pair)
            clipBoxWidth = clipBoxHeight;
        applySettings(false);
        recenterStrip();
        break;
    case BrowserSetting::gap:
        clipBoxSpace = sizes.gap;
        Q_EMIT changed();
        break;
    case BrowserSetting::layout:
        // One layout only: nothing to change, and nothing to reload.
        break;
    case BrowserSetting::zoom:
        selectedScale = sizes.zoom;
        applySettings(false);
        break;
    case BrowserSetting::trigger:
        showTrigger = sizes.trigger;
        applySettings(false);
        break;
    case BrowserSetting::title:
        showTitle = sizes.title;
        applySettings(false);
        break;
    case BrowserSetting::appIcon:
        showAppIcon = sizes.icon;
        applySettings(false);
        break;
    }
}

// The model has to be reloaded first, because loadSettings() shows whatever set is then at the
// front of its list.
void ClipBrowserState::reloadClips()
{
    m_model.loadClipSets();
    loadSettings();
}

void ClipBrowserState::tearDown()
{
    m_model.clear();
    // The shown set is a separate copy, so emptying the model alone would leave its clip data in
    // memory. The signal below is needed because the model's own one is not forwarded here, and
    // clear() sends none when the lists are already empty.
    selcClipSet.reset();
    Q_EMIT changed();
}

void ClipBrowserState::moveFirstClipToEnd(QList<BrowserClip>& clips)
{
    if (!clips.isEmpty())
        clips.append(clips.takeFirst());
}
