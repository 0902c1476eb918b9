#include "preferences/hotkeys/HotKeysPane.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/controls/RadioGroupFocus.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"
#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/general/SettingsControls.h"
#include "preferences/hotkeys/MenuHotKeyChoice.h"
#include "preferences/window/PaneHeader.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Recorded = ShellHotKeys::Recorded;
using MenuGroup = ShellHotKeys::MenuGroup;

struct RecorderRow {
    Recorded which;
    const char* outlet;
    const char* title;
};

// In the order the pane shows them.
constexpr std::array<RecorderRow, HotKeysPane::kRecorders> kRecorderRows{{
    {Recorded::clearHistory, "clearHistoryShortcutRecordView", "Clear History:"},
    {Recorded::openHistoryMenu, "openMenuLocationRecordView", "Open the History menu:"},
    {Recorded::openArchiveMenu, "openArchiveMenuRecordView", "Open the Favorites menu:"},
    {Recorded::ocr, "openOCRRecordView", "Capture screen text:"},
    {Recorded::emoji, "openEmojiRecordView", "Open the emoji picker:"},
    {Recorded::ai, "openAIRecordView", "Open the AI window:"},
    {Recorded::clipBrowser, "clipBrowserRecordView", "Open the clip browser:"},
}};

constexpr std::array<QLatin1StringView, 4> kSides{CursorSide::Left, CursorSide::Right,
                                                  CursorSide::TopCenter, CursorSide::Bottom};

// The manual links' blue.
const QColor kLinkColour = QColor::fromRgbF(0.0f, 70.0f / 255.0f, 1.0f, 1.0f);

int groupIndex(MenuGroup group)
{
    return group == MenuGroup::copy ? 0 : 1;
}

// The stored combination as the recorders show it without the shell: none
// when absent, cleared or damaged (damaged with one console line).
std::optional<KeyCombo> storedCombination(const Settings& settings, const QString& key)
{
    const QVariant value = settings.object(key);
    if (!value.isValid())
        return std::nullopt;
    const QByteArray data =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray("?");
    if (data.isEmpty())
        return std::nullopt;
    const UnarchivedKeyCombo read = KeyCombo::unarchive(data);
    if (read.status != UnarchivedKeyCombo::Status::Combination) {
        qWarning().noquote() << QStringLiteral("The stored hot key %1 can't be read; it is shown "
                                               "as none.")
                                    .arg(key);
        return std::nullopt;
    }
    return read.combo;
}

} // namespace

HotKeysPane::HotKeysPane(const PreferencesServices& services, ShellHotKeys* hotKeys,
                         QWidget* parent)
    : PreferencesPane(parent), m_services(services), m_hotKeys(hotKeys)
{
    setObjectName(QStringLiteral("HotKeysPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualSection(WebLink::ManualSection::HotKeys); }, this);
    column->addWidget(m_header);

    // Two columns of about the same height, so that the pane fits a small
    // laptop's screen: the recorded keys over the browser's, and the two
    // menu groups.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildRecorders());
    left->addWidget(buildBrowserAndKeys());
    left->addStretch(1);
    columns->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildChoiceGroup(MenuGroup::copy, QStringLiteral("Copy-to-set menu")));
    right->addWidget(buildChoiceGroup(MenuGroup::paste, QStringLiteral("Paste-from-set menu")));
    right->addStretch(1);
    columns->addLayout(right, 1);
    column->addLayout(columns);
    column->addStretch(1);
}

HotKeysPane::~HotKeysPane() = default;

// ---------------------------------------------------------------------------
// Building

QWidget* HotKeysPane::buildRecorders()
{
    auto* box = new QGroupBox(QStringLiteral("Hot keys"));
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const HotKeyCenter* center = m_hotKeys ? &m_hotKeys->center() : nullptr;
    for (const RecorderRow& row : kRecorderRows) {
        auto* recorder = new KeyComboRecorder(center);
        recorder->setObjectName(QString::fromLatin1(row.outlet));
        m_recorders[size_t(row.which)] = recorder;
        form->addRow(QString::fromLatin1(row.title), recorder);
        if (m_hotKeys)
            liftHotKeysWhileRecording(recorder, *m_hotKeys);
        const Recorded which = row.which;
        connect(recorder, &KeyComboRecorder::comboChanged, this,
                [this, which](const KeyCombo& combo) { recorderChanged(which, combo); });
        connect(recorder, &KeyComboRecorder::comboCleared, this,
                [this, which] { recorderCleared(which); });
    }
    return box;
}

QWidget* HotKeysPane::buildChoiceGroup(MenuGroup group, const QString& title)
{
    static constexpr const char* kOutlets[2][kMenuChoiceRows] = {
        {"copyOffAllKeyBtn", "ctrlShiftCKeyBtn", "ctrlOptionCKeyBtn", "cmdControlCKeyBtn",
         "cmdCCKeyBtn"},
        {"pasteOffAllKeyBtn", "ctrlShiftVKeyBtn", "cmdShiftVKeyBtn", "cmdControlVKeyBtn",
         "cmdVVKeyBtn"}};
    const int g = groupIndex(group);
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    // The buttons set each other off themselves (a pane showing a choice
    // never runs an action).
    auto* buttons = new QButtonGroup(box);
    const MenuChoiceRows& rows = menuChoiceRows(group);
    for (int row = 0; row < kMenuChoiceRows; ++row) {
        auto* radio = new QRadioButton(QString(rows[size_t(row)].title));
        radio->setObjectName(QString::fromLatin1(kOutlets[g][row]));
        buttons->addButton(radio, row);
        layout->addWidget(radio);
        m_choices[size_t(g)][size_t(row)] = radio;
        connect(radio, &QRadioButton::clicked, this,
                [this, group, row] { choiceTapped(group, row); });
    }
    tabToTickedButton(buttons);
    m_choiceProblems[size_t(g)] = new QLabel;
    m_choiceProblems[size_t(g)]->setObjectName(g == 0 ? QStringLiteral("copyChoiceProblem")
                                                      : QStringLiteral("pasteChoiceProblem"));
    m_choiceProblems[size_t(g)]->setWordWrap(true);
    m_choiceProblems[size_t(g)]->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_choiceProblems[size_t(g)]->hide();
    layout->addWidget(m_choiceProblems[size_t(g)]);

    auto* link = new QPushButton(QStringLiteral("How this menu works"));
    link->setObjectName(g == 0 ? QStringLiteral("copyManualLinkBtn")
                               : QStringLiteral("pasteManualLinkBtn"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QPalette palette = link->palette();
    palette.setColor(QPalette::ButtonText, kLinkColour);
    link->setPalette(palette);
    connect(link, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(manualFrontPage()); });
    layout->addWidget(link, 0, Qt::AlignLeft);
    return box;
}

QWidget* HotKeysPane::buildBrowserAndKeys()
{
    auto* box = new QGroupBox(QStringLiteral("Clip browser and keys"));
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int which : {0, 1}) {
        auto* popUp = new QComboBox;
        popUp->setObjectName(which == 0 ? QStringLiteral("cursrSideDDBtn")
                                        : QStringLiteral("cursrSideDDBtn2"));
        for (QLatin1StringView side : kSides)
            popUp->addItem(QString(side));
        m_sides[size_t(which)] = popUp;
        connect(popUp, &QComboBox::activated, this, [this, which] { sideChosen(which); });
    }
    form->addRow(QStringLiteral("The clip browser opens at:"), m_sides[0]);
    m_touchSide = new QCheckBox(QStringLiteral("Open it when the pointer touches that edge"));
    m_touchSide->setObjectName(QStringLiteral("cursrTouchSide"));
    form->addRow(QString(), m_touchSide);
    form->addRow(QStringLiteral("Pointer edge:"), m_sides[1]);
    m_commandToggle = new QCheckBox(QString(SettingTitle::ClipCommandToggle));
    m_commandToggle->setObjectName(QStringLiteral("clipCmdToggleBtn"));
    form->addRow(QString(), m_commandToggle);
    m_append = new QCheckBox(QStringLiteral("Ctrl+Alt+C appends the copied text to the last clip"));
    m_append->setObjectName(QStringLiteral("clipAppendBtn"));
    form->addRow(QString(), m_append);

    connect(m_touchSide, &QCheckBox::clicked, this,
            [this] { storeState(m_services.settings, DefaultsKey::CursorTouchSide, m_touchSide); });
    connect(m_commandToggle, &QCheckBox::clicked, this, [this] {
        storeState(m_services.settings, DefaultsKey::ClipCommandToggle, m_commandToggle);
        if (m_hotKeys)
            m_hotKeys->setPlainPasteKeyArmed(m_commandToggle->isChecked());
    });
    connect(m_append, &QCheckBox::clicked, this, &HotKeysPane::appendTapped);
    return box;
}

QRadioButton* HotKeysPane::choiceButton(MenuGroup group, int row) const
{
    if (row < 0 || row >= kMenuChoiceRows)
        return nullptr;
    return m_choices[size_t(groupIndex(group))][size_t(row)];
}

QString HotKeysPane::choiceProblem(MenuGroup group) const
{
    const QLabel* label = m_choiceProblems[size_t(groupIndex(group))];
    return label->isHidden() ? QString() : label->text();
}

// ---------------------------------------------------------------------------
// Recorders

void HotKeysPane::recorderChanged(Recorded which, const KeyCombo& combo)
{
    KeyComboRecorder* recorder = m_recorders[size_t(which)];
    if (!m_hotKeys) {
        m_services.settings.setData(ShellHotKeys::identifier(which), combo.archived());
        return;
    }
    const HotKeyCenter::Result result = m_hotKeys->recordHotKey(which, combo);
    if (result == HotKeyCenter::Result::Registered)
        return;
    recorder->setKeyCombo(m_hotKeys->combination(which));
    recorder->showRefusal(combo, hotKeyRefusalText(combo, result));
}

void HotKeysPane::recorderCleared(Recorded which)
{
    if (m_hotKeys)
        m_hotKeys->clearRecordedHotKey(which);
    else
        m_services.settings.setData(ShellHotKeys::identifier(which), QByteArray(""));
}

void HotKeysPane::showRecorders()
{
    for (const RecorderRow& row : kRecorderRows) {
        const QString key = ShellHotKeys::identifier(row.which);
        if (!m_services.settings.contains(key))
            continue;
        std::optional<KeyCombo> shown = storedCombination(m_services.settings, key);
        // The combination in force, when the stored one is readable.
        if (shown && m_hotKeys)
            shown = m_hotKeys->combination(row.which);
        m_recorders[size_t(row.which)]->setKeyCombo(shown);
    }
}

// ---------------------------------------------------------------------------
// Choice groups

void HotKeysPane::choiceTapped(MenuGroup group, int row)
{
    storeMenuChoice(m_services.settings, group, row);
    for (int other = 0; other < kMenuChoiceRows; ++other)
        showState(choiceButton(group, other), other == row);
    if (!m_hotKeys)
        return;
    m_hotKeys->rearmMenuGroup(group);
    showChoiceProblem(group);
}

void HotKeysPane::showChoices(MenuGroup group)
{
    const int shown = m_hotKeys ? armedMenuChoice(*m_hotKeys, group)
                                : storedMenuChoice(m_services.settings, group);
    repairMenuChoice(m_services.settings, group, shown);
    for (int row = 0; row < kMenuChoiceRows; ++row)
        showState(choiceButton(group, row), row == shown);
    showChoiceProblem(group);
}

void HotKeysPane::showChoiceProblem(MenuGroup group)
{
    QLabel* label = m_choiceProblems[size_t(groupIndex(group))];
    label->hide();
    if (!m_hotKeys)
        return;
    const std::optional<ShellHotKeys::GroupRow> active = m_hotKeys->activeGroupRow(group);
    if (!active)
        return;
    const auto problem = m_hotKeys->registrationProblems().constFind(active->identifier);
    if (problem == m_hotKeys->registrationProblems().constEnd())
        return;
    const std::optional<KeyCombo> combo = KeyCombo::make(active->keyCode, active->modifiers);
    if (!combo)
        return;
    label->setText(hotKeyRefusalText(*combo, *problem));
    label->show();
}

// ---------------------------------------------------------------------------
// The other settings

void HotKeysPane::sideChosen(int which)
{
    QComboBox* chosen = m_sides[size_t(which)];
    storeSelectedTitle(m_services.settings, DefaultsKey::CursorAgainstSide, chosen);
    Q_EMIT m_services.guiUpdates.browserSettingChanged(BrowserSetting::position);
    const QString title = selectedTitle(chosen);
    selectTitle(m_sides[size_t(1 - which)], title.isNull() ? QString(CursorSide::Right) : title);
}

void HotKeysPane::appendTapped()
{
    storeState(m_services.settings, DefaultsKey::ClipAppend, m_append);
    if (m_hotKeys)
        m_hotKeys->setClipAppendArmed(m_append->isChecked());
}

void HotKeysPane::prepareToShow()
{
    using namespace DefaultsKey;
    Settings& settings = m_services.settings;
    showBool(m_touchSide, settings, CursorTouchSide);
    const QString side = settings.object(CursorAgainstSide).isValid()
                             ? settings.stringForKey(CursorAgainstSide)
                             : QString(CursorSide::Right);
    for (QComboBox* popUp : m_sides)
        selectTitle(popUp, side);
    showBool(m_commandToggle, settings, ClipCommandToggle);
    showBool(m_append, settings, ClipAppend);
    showRecorders();
    showChoices(MenuGroup::copy);
    showChoices(MenuGroup::paste);
}
