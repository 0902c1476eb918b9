/*
 * Builds the controls for the clip browser's look, place and hot key, and ties them to the stored
 * settings. The constructor creates them with starting values, and refresh() later loads what is
 * stored. After that, a user's action runs a slot that writes the settings first and then, where a
 * BrowserSetting is wired to it, announces the change through the shared guiUpdates object. Layout
 * and zoom are each stored as a set of flags, one per radio button, so their slots rewrite the
 * whole set. The hot key goes through the hot-key service when there is one, and straight to the
 * settings otherwise.
 */
#include "preferences/general/ClipBrowserSettings.h"

#include "app/hotkeys/ShellHotKeys.h"
#include "app/windows/GuiUpdateRequests.h"
#include "foundation/controls/RadioGroupFocus.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/general/GeneralPaneServices.h"
#include "preferences/general/GeneralTabs.h"
#include "preferences/general/SettingsControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

struct Choice {
    QLatin1StringView key;
    const char* title;
};

// In the order their keys are stored.
constexpr std::array<Choice, ClipBrowserSettings::kLayouts> kLayoutChoices{{
    {DefaultsKey::CircularLayout, "Circle"},
    {DefaultsKey::SpreadSheetLayout, "Grid"},
    {DefaultsKey::LineLayout, "Line"},
    {DefaultsKey::SineWaveLayout, "Wave"},
}};
// The order they are offered in.
constexpr int kLayoutShown[] = {2, 0, 1, 3};
// An index into kLayoutChoices, not into the shown order. This layout is ticked at construction,
// and refresh() falls back to it when no other layout's flag is set.
constexpr int kLineLayout = 2;

// The position here is the index used by m_zooms and zoomClicked(). refresh() counts down from 4,
// so this order decides which flag wins when several are set.
constexpr std::array<Choice, ClipBrowserSettings::kZoomSteps> kZoomChoices{{
    {DefaultsKey::ZeroXSize, "No zoom"},
    {DefaultsKey::OneXSize, "1\u00D7"},
    {DefaultsKey::TwoXSize, "2\u00D7"},
    {DefaultsKey::FourXSize, "4\u00D7"},
    {DefaultsKey::EightXSize, "8\u00D7"},
}};

constexpr QLatin1StringView kSides[] = {CursorSide::Left, CursorSide::Right, CursorSide::TopCenter,
                                        CursorSide::Bottom};

// Both the sliders' starting value and the size refresh() stores in place of one that is 0 or
// less, so it must lie between kSmallestBox and kLargestBox.
constexpr int kFirstBoxSize = 100;
constexpr int kSmallestBox = 40;
constexpr int kLargestBox = 400;
constexpr int kLargestGap = 60;

// The range has to be set before the value: a new QSlider runs from 0 to 99, so a first size of
// 100 would be cut to 99 and stay there.
QSlider* makeSlider(int lowest, int highest, int value)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(lowest, highest);
    slider->setValue(value);
    slider->setMinimumWidth(220);
    return slider;
}

QComboBox* makeSidePopUp(const QString& name)
{
    auto* popUp = new QComboBox;
    popUp->setObjectName(name);
    for (QLatin1StringView side : kSides)
        popUp->addItem(QString(side));
    return popUp;
}

} // namespace

// Keeps a reference to services, which must therefore outlive this object. The clipBrowser and
// menu columns of tabs must exist already, as controls are added to both.
ClipBrowserSettings::ClipBrowserSettings(const GeneralPaneServices& services,
                                         const GeneralTabs& tabs, QObject* parent)
    : QObject(parent), m_services(services)
{
    using namespace DefaultsKey;
    QVBoxLayout* page = tabs.clipBrowser;

    auto* choices = new QHBoxLayout;
    auto* layoutBox = new QGroupBox(QStringLiteral("Layout"));
    auto* layoutColumn = new QHBoxLayout(layoutBox);
    auto* layoutGroup = new QButtonGroup(layoutBox);
    // Runs in shown order but files each button under its stored index. The first pass has index
    // 2, so Line stands first on screen, sits in m_layouts[2] and calls layoutClicked(2).
    for (int index : kLayoutShown) {
        auto* button = new QRadioButton(QString::fromUtf8(kLayoutChoices[size_t(index)].title));
        button->setObjectName(QString(kLayoutChoices[size_t(index)].key));
        layoutColumn->addWidget(button);
        layoutGroup->addButton(button);
        m_layouts[size_t(index)] = button;
        connect(button, &QRadioButton::clicked, this, [this, index] { layoutClicked(index); });
    }
    // setChecked() does not emit clicked, so this gives the group a starting state without storing
    // anything.
    m_layouts[kLineLayout]->setChecked(true);
    auto* zoomBox = new QGroupBox(QStringLiteral("Zoom"));
    auto* zoomColumn = new QHBoxLayout(zoomBox);
    auto* zoomGroup = new QButtonGroup(zoomBox);
    for (int index = 0; index < kZoomSteps; ++index) {
        auto* button = new QRadioButton(QString::fromUtf8(kZoomChoices[size_t(index)].title));
        button->setObjectName(QString(kZoomChoices[size_t(index)].key));
        zoomColumn->addWidget(button);
        zoomGroup->addButton(button);
        m_zooms[size_t(index)] = button;
        connect(button, &QRadioButton::clicked, this, [this, index] { zoomClicked(index); });
    }
    m_zooms[1]->setChecked(true);
    tabToTickedButton(layoutGroup);
    tabToTickedButton(zoomGroup);
    choices->addWidget(layoutBox);
    choices->addWidget(zoomBox);
    page->addLayout(choices);

    auto* sizes = new QGridLayout;
    m_widthSlider = makeSlider(kSmallestBox, kLargestBox, kFirstBoxSize);
    m_heightSlider = makeSlider(kSmallestBox, kLargestBox, kFirstBoxSize);
    m_gapSlider = makeSlider(0, kLargestGap, 10);
    m_widthLabel = new QLabel(QStringLiteral("Width = %1").arg(kFirstBoxSize));
    m_heightLabel = new QLabel(QStringLiteral("Height = %1").arg(kFirstBoxSize));
    m_gapLabel = new QLabel(QStringLiteral("Gap = 10"));
    m_widthSlider->setObjectName(QString(CBBoxWidth));
    m_heightSlider->setObjectName(QString(CBBoxHeight));
    m_gapSlider->setObjectName(QString(CBBoxGap));
    // The labels beside them show their values too.
    m_widthSlider->setAccessibleName(QStringLiteral("Width"));
    m_heightSlider->setAccessibleName(QStringLiteral("Height"));
    m_gapSlider->setAccessibleName(QStringLiteral("Gap"));
    for (QLabel* label : {m_widthLabel, m_heightLabel, m_gapLabel})
        label->setMinimumWidth(90);
    sizes->addWidget(m_widthLabel, 0, 0);
    sizes->addWidget(m_widthSlider, 0, 1);
    sizes->addWidget(m_heightLabel, 1, 0);
    sizes->addWidget(m_heightSlider, 1, 1);
    sizes->addWidget(m_gapLabel, 2, 0);
    sizes->addWidget(m_gapSlider, 2, 1);
    page->addLayout(sizes);
    // Unlike clicked, valueChanged also fires when code sets a value. Connecting only after the
    // starting values are in place keeps construction from storing them over the user's own.
    connect(m_widthSlider, &QSlider::valueChanged, this, [this] { sizeMoved(true); });
    connect(m_heightSlider, &QSlider::valueChanged, this, [this] { sizeMoved(false); });
    connect(m_gapSlider, &QSlider::valueChanged, this, &ClipBrowserSettings::gapMoved);

    auto* boxes = new QGridLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    addBox(left, QStringLiteral("Keep boxes square"), CBPairSquare, std::nullopt);
    addBox(left, QStringLiteral("Show the clip's trigger"), CBAppTrigger, BrowserSetting::trigger);
    addBox(left, QStringLiteral("Show the clip's title"), CBAppTitle, BrowserSetting::title);
    addBox(left, QStringLiteral("Show the source application's icon"), CBAppIcon,
           BrowserSetting::appIcon);
    addBox(right, QStringLiteral("Show the number of characters"), CBNoOfChars, std::nullopt);
    addBox(right, QStringLiteral("Show a background behind the clips"), CBShowBackground,
           std::nullopt);
    QCheckBox* frontmost = addBox(right, QStringLiteral("Keep the clip browser in front"),
                                  CBShowFrontmost, std::nullopt);
    addBox(right, QStringLiteral("Close the clip browser after a pick"), CBCloseBrowser,
           std::nullopt);
    boxes->addLayout(left, 0, 0);
    boxes->addLayout(right, 0, 1);
    page->addLayout(boxes);
    // This is the box's second clicked slot. Qt runs slots in the order they were connected, so
    // addBox()'s slot has already stored the new state when showFrontmostClicked() runs.
    connect(frontmost, &QCheckBox::clicked, this, &ClipBrowserSettings::showFrontmostClicked);

    auto* form = new QFormLayout;
    m_positions[0] = makeSidePopUp(QStringLiteral("cursrSideDDBtn"));
    form->addRow(QStringLiteral("Clip browser opens at:"), m_positions[0]);
    auto* touch = new QVBoxLayout;
    addBox(touch, QStringLiteral("Open it when the pointer touches that edge"), CursorTouchSide,
           {});
    form->addRow(QString(), touch);
    m_recorder = new KeyComboRecorder(services.hotKeys ? &services.hotKeys->center() : nullptr);
    m_recorder->setObjectName(QStringLiteral("browserHotkeyRecordView"));
    form->addRow(QStringLiteral("Clip browser hot key:"), m_recorder);
    page->addLayout(form);

    // The same setting again on the Menu tab.
    auto* menuForm = new QFormLayout;
    m_positions[1] = makeSidePopUp(QStringLiteral("cursrSideDDBtn2"));
    menuForm->addRow(QStringLiteral("Clip browser opens at:"), m_positions[1]);
    // Both pop-ups edit the one CursorAgainstSide setting. Their slot hangs on activated, which
    // QComboBox emits for a user's choice and not for a selection made by code, so updating the
    // twin does not start positionChosen() again.
    tabs.menu->addLayout(menuForm);
    for (int which : {0, 1})
        connect(m_positions[size_t(which)], &QComboBox::activated, this,
                [this, which] { positionChosen(which); });

    if (services.hotKeys)
        liftHotKeysWhileRecording(m_recorder, *services.hotKeys);
    connect(m_recorder, &KeyComboRecorder::comboChanged, this,
            &ClipBrowserSettings::recorderChanged);
    connect(m_recorder, &KeyComboRecorder::comboCleared, this,
            &ClipBrowserSettings::recorderCleared);
}

ClipBrowserSettings::~ClipBrowserSettings() = default;

// The key serves as settings key, object name and the name checkBox() searches for. A click stores
// the state before announcing it, so a listener that reads the setting gets the new value. Without
// a setting the click is stored but not announced here.
QCheckBox* ClipBrowserSettings::addBox(QLayout* into, const QString& title, const QString& key,
                                       std::optional<BrowserSetting> setting)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(key);
    into->addWidget(box);
    m_boxes.push_back(Box{key, box});
    // key is a reference parameter, bound to a temporary in the constructor's calls. Capturing it
    // by value copies the string, so the slot can still use it after addBox() has returned.
    connect(box, &QCheckBox::clicked, this, [this, key, box, setting] {
        storeState(m_services.settings, key, box);
        if (setting)
            postSettingChange(*setting);
    });
    return box;
}

// Gives nullptr for a key that no addBox() call used. refresh() passes the result straight on, so
// each key it lists needs a box made in the constructor.
QCheckBox* ClipBrowserSettings::checkBox(const QString& key) const
{
    for (const Box& entry : m_boxes)
        if (entry.key == key)
            return entry.box;
    return nullptr;
}

void ClipBrowserSettings::postSettingChange(BrowserSetting setting)
{
    Q_EMIT m_services.guiUpdates.browserSettingChanged(setting);
}

// ---------------------------------------------------------------------------
// Actions

void ClipBrowserSettings::layoutClicked(int chosen)
{
    // The new flag is set before the others are cleared, so there is no moment with all flags off,
    // which refresh() would show as Line. Going from Circle to Wave has both on briefly, then
    // Circle is written false.
    m_services.settings.setBool(kLayoutChoices[size_t(chosen)].key, true);
    for (int index = 0; index < kLayouts; ++index)
        if (index != chosen)
            m_services.settings.setBool(kLayoutChoices[size_t(index)].key, false);
    for (int index = 0; index < kLayouts; ++index)
        showState(m_layouts[size_t(index)], index == chosen);
    postSettingChange(BrowserSetting::layout);
}

void ClipBrowserSettings::zoomClicked(int chosen)
{
    // One pass writes all the flags and leaves exactly one on: for index 3 they become false,
    // false, false, true, false.
    for (int index = 0; index < kZoomSteps; ++index)
        m_services.settings.setBool(kZoomChoices[size_t(index)].key, index == chosen);
    for (int index = 0; index < kZoomSteps; ++index)
        showState(m_zooms[size_t(index)], index == chosen);
    postSettingChange(BrowserSetting::zoom);
}

// One slot serves both sliders. With CBPairSquare on, the other dimension takes over the value in
// its label, slider and setting: dragging the width to 150 shows Height = 150 and stores 150 under
// both keys.
void ClipBrowserSettings::sizeMoved(bool width)
{
    QSlider* moved = width ? m_widthSlider : m_heightSlider;
    QSlider* other = width ? m_heightSlider : m_widthSlider;
    QLabel* movedLabel = width ? m_widthLabel : m_heightLabel;
    QLabel* otherLabel = width ? m_heightLabel : m_widthLabel;
    const QString movedKey = width ? DefaultsKey::CBBoxWidth : DefaultsKey::CBBoxHeight;
    const QString otherKey = width ? DefaultsKey::CBBoxHeight : DefaultsKey::CBBoxWidth;
    const QString movedName = width ? QStringLiteral("Width") : QStringLiteral("Height");
    const QString otherName = width ? QStringLiteral("Height") : QStringLiteral("Width");

    const int size = moved->value();
    movedLabel->setText(QStringLiteral("%1 = %2").arg(movedName).arg(size));
    if (m_services.settings.boolForKey(DefaultsKey::CBPairSquare)) {
        otherLabel->setText(QStringLiteral("%1 = %2").arg(otherName).arg(size));
        // The two box sliders have the same range, so the value of one fits the other.
        showValue(other, size);
        m_services.settings.setInteger(otherKey, size);
    }
    m_services.settings.setInteger(movedKey, size);
    // Sent after both sizes are stored: for a square box this call names only the side that was
    // dragged, but a listener can already read the matching other side.
    postSettingChange(width ? BrowserSetting::width : BrowserSetting::height);
}

void ClipBrowserSettings::gapMoved()
{
    const int gap = m_gapSlider->value();
    m_gapLabel->setText(QStringLiteral("Gap = %1").arg(gap));
    m_services.settings.setInteger(DefaultsKey::CBBoxGap, gap);
    postSettingChange(BrowserSetting::gap);
}

void ClipBrowserSettings::positionChosen(int which)
{
    QComboBox* chosen = m_positions[size_t(which)];
    storeSelectedTitle(m_services.settings, DefaultsKey::CursorAgainstSide, chosen);
    postSettingChange(BrowserSetting::position);
    const QString title = selectedTitle(chosen);
    // 1 - which picks the other pop-up: 0 gives 1 and 1 gives 0. A null title is shown there as
    // Right, the fallback refresh() also uses for a side that was never stored.
    selectTitle(m_positions[size_t(1 - which)],
                title.isNull() ? QString(CursorSide::Right) : title);
}

// The choice is already stored, so this only applies it to a browser that is open. Both callbacks
// are optional and are tested before they are called.
void ClipBrowserSettings::showFrontmostClicked()
{
    if (m_services.isClipBrowserOpen && m_services.isClipBrowserOpen() &&
        m_services.applyClipBrowserShowFrontmost)
        m_services.applyClipBrowserShowFrontmost();
}

void ClipBrowserSettings::recorderChanged(const KeyCombo& combo)
{
    if (!m_services.hotKeys) {
        m_services.settings.setData(HotKeyID::ClipBrowser, combo.archived());
        return;
    }
    const HotKeyCenter::Result result =
        m_services.hotKeys->recordHotKey(ShellHotKeys::Recorded::clipBrowser, combo);
    if (result == HotKeyCenter::Result::Registered)
        return;
    // The combo was not registered, so the recorder returns to the one the service reports, while
    // the refusal text is built from the combo the user tried.
    m_recorder->setKeyCombo(m_services.hotKeys->combination(ShellHotKeys::Recorded::clipBrowser));
    m_recorder->showRefusal(combo, hotKeyRefusalText(combo, result));
}

void ClipBrowserSettings::recorderCleared()
{
    if (m_services.hotKeys)
        m_services.hotKeys->clearRecordedHotKey(ShellHotKeys::Recorded::clipBrowser);
    else
        m_services.settings.setData(HotKeyID::ClipBrowser, QByteArray(""));
}

// ---------------------------------------------------------------------------
// Refresh

void ClipBrowserSettings::refresh()
{
    using namespace DefaultsKey;
    const Settings& settings = m_services.settings;

    // Line's own flag is not read, since Line is what remains when the other three are off. If
    // several are on, the first one tested wins: Circle and Wave together show Circle.
    int layout = kLineLayout;
    if (settings.boolForKey(CircularLayout))
        layout = 0;
    else if (settings.boolForKey(SpreadSheetLayout))
        layout = 1;
    else if (settings.boolForKey(SineWaveLayout))
        layout = 3;
    for (int index = 0; index < kLayouts; ++index)
        showState(m_layouts[size_t(index)], index == layout);

    const QVariant side = settings.object(CursorAgainstSide);
    const QString title =
        side.isValid() ? settings.stringForKey(CursorAgainstSide) : QString(CursorSide::Right);
    for (QComboBox* popUp : m_positions)
        selectTitle(popUp, title);
    showBool(checkBox(CursorTouchSide), settings, CursorTouchSide);

    // Larger steps are tested first and the first flag found ends the search: with OneXSize and
    // FourXSize both on, index 3 is ticked. If none of the four is on, index 0 stays, whatever its
    // own flag says.
    int zoom = 0;
    for (int index : {4, 3, 2, 1}) {
        if (settings.boolForKey(kZoomChoices[size_t(index)].key)) {
            zoom = index;
            break;
        }
    }
    for (int index = 0; index < kZoomSteps; ++index)
        showState(m_zooms[size_t(index)], index == zoom);

    for (bool width : {true, false}) {
        const QString key = width ? QString(CBBoxWidth) : QString(CBBoxHeight);
        const qint64 size = settings.integerForKey(key);
        if (size <= 0) {
            // Only the setting is repaired here. The slider and label are left as they stand,
            // which in a newly built pane is this same size.
            m_services.settings.setInteger(key, kFirstBoxSize);
            continue;
        }
        // The cap is applied while the size is still 64 bits wide, so a huge number cannot wrap in
        // the cast to int. The label shows the stored number uncapped: 500 puts the slider at 400
        // beside Width = 500.
        showValue(width ? m_widthSlider : m_heightSlider, int(qMin<qint64>(size, kLargestBox)));
        (width ? m_widthLabel : m_heightLabel)
            ->setText(QStringLiteral("%1 = %2")
                          .arg(width ? QStringLiteral("Width") : QStringLiteral("Height"))
                          .arg(size));
    }
    // Zero is a valid gap, unlike a zero box size. A negative one is passed over without being
    // rewritten, and a stored 75 puts the slider at 60 beside Gap = 75.
    const qint64 gap = settings.integerForKey(CBBoxGap);
    if (gap >= 0) {
        showValue(m_gapSlider, int(qMin<qint64>(gap, kLargestGap)));
        m_gapLabel->setText(QStringLiteral("Gap = %1").arg(gap));
    }

    for (QLatin1StringView key : {CBPairSquare, CBAppTrigger, CBAppTitle, CBAppIcon,
                                  CBShowBackground, CBShowFrontmost, CBCloseBrowser, CBNoOfChars})
        showBool(checkBox(key), settings, key);

    // With no service or no stored entry, the recorder keeps what it shows.
    if (m_services.hotKeys && settings.contains(QString(HotKeyID::ClipBrowser)))
        m_recorder->setKeyCombo(
            m_services.hotKeys->combination(ShellHotKeys::Recorded::clipBrowser));
}
