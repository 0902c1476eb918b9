/*
 * Assembles the General pane from a header, a set of tabs, four groups of settings that fill them,
 * and a clip-number field the pane handles itself. The order of construction matters: buildTabs()
 * makes the columns in m_tabs, the groups then add their controls to them, and the closing
 * stretches come last. refreshControls() copies the stored settings into the controls by calling
 * the groups' refresh steps in a fixed sequence.
 */
#include "preferences/general/GeneralPane.h"

#include "foundation/accessibility/FocusedTab.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "preferences/controls/ClipCountValidator.h"
#include "preferences/general/CaptureSettings.h"
#include "preferences/general/ClipBrowserSettings.h"
#include "preferences/general/MenuAndEmojiSettings.h"
#include "preferences/general/SoundSettings.h"
#include "preferences/window/PaneHeader.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct TabRow {
    const char* title;
    const char* identifier;
};

// In tab order; the Triggers tab's identifier has no section of its own.
constexpr TabRow kTabs[GeneralTabs::Count] = {
    {"Clips", "clips_tab"},          {"Clip Browser", "clipbrowser_tab"},
    {"Clip Types", "cliptypes_tab"}, {"Menu", "menu_tab"},
    {"Sound", "sound_tab"},          {"Emoji", "emoji_tab"},
    {"Triggers", "triggers_tab"},
};

} // namespace

GeneralPane::GeneralPane(const GeneralPaneServices& services, QWidget* parent)
    : PreferencesPane(parent), m_services(services)
{
    setObjectName(QStringLiteral("GeneralPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    // The callback works out the help page when it is called, so it follows the selected tab. It
    // reads m_tabs.tabView, which buildTabs() sets further down, and so must not run before that.
    m_header = new PaneHeader(
        m_services.header(), [this] { return helpPage(); }, this);
    column->addWidget(m_header);
    buildTabs();
    column->addWidget(m_tabs.tabView);

    // In the order their controls stand on the tabs they share.
    m_menuAndEmoji = new MenuAndEmojiSettings(m_services, m_tabs, this);
    m_capture = new CaptureSettings(m_services, m_tabs, this);
    m_clipBrowser = new ClipBrowserSettings(m_services, m_tabs, this);
    m_sounds = new SoundSettings(m_services, m_tabs, this);

    // Built after the groups, so the field stands below whatever they put on the Clips tab.
    auto* numberForm = new QFormLayout;
    m_clipNoTxt = new QLineEdit;
    m_clipNoTxt->setObjectName(QStringLiteral("clipNoTxt"));
    m_clipNoTxt->setValidator(new ClipCountValidator(m_clipNoTxt));
    m_clipNoTxt->setMaximumWidth(70);
    numberForm->addRow(QStringLiteral("Clip number:"), m_clipNoTxt);
    m_tabs.clips->addLayout(numberForm);
    // textEdited reports the user's typing but not setText(), so refreshControls() can fill the
    // field without storing the number again.
    connect(m_clipNoTxt, &QLineEdit::textEdited, this, &GeneralPane::clipNumberEdited);
    connect(m_clipNoTxt, &QLineEdit::editingFinished, this, &GeneralPane::clipNumberEdited);

    // A stretch takes up the free space below the controls. Anything added to a column after this
    // would land beneath it, at the foot of the page.
    for (QVBoxLayout* page : {m_tabs.clips, m_tabs.clipBrowser, m_tabs.clipTypes, m_tabs.menu,
                              m_tabs.sound, m_tabs.emoji, m_tabs.triggers})
        page->addStretch(1);
    // Pop-ups and fields keep their own width.
    for (QFormLayout* form : m_tabs.tabView->findChildren<QFormLayout*>())
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
}

GeneralPane::~GeneralPane() = default;

void GeneralPane::buildTabs()
{
    m_tabs.tabView = new QTabWidget(this);
    m_tabs.tabView->setObjectName(QStringLiteral("tabView"));
    // A screen reader names the tab list after the pane, and says the tab it
    // reaches as the keyboard comes to the list.
    m_tabs.tabView->setAccessibleName(QStringLiteral("General"));
    tellCurrentTabOnFocus(m_tabs.tabView->tabBar());
    // Pointers to the members of m_tabs, so the loop can fill them by index. Their order must
    // match kTabs, or controls would appear under another tab's title and identifier.
    QVBoxLayout** columns[GeneralTabs::Count] = {
        &m_tabs.clips, &m_tabs.clipBrowser, &m_tabs.clipTypes, &m_tabs.menu,
        &m_tabs.sound, &m_tabs.emoji,       &m_tabs.triggers};
    for (int index = 0; index < GeneralTabs::Count; ++index) {
        auto* page = new QWidget;
        *columns[index] = new QVBoxLayout(page);
        m_tabs.tabView->addTab(page, QString::fromUtf8(kTabs[index].title));
        setTabIdentifier(m_tabs.tabView, index, QString::fromUtf8(kTabs[index].identifier));
    }
}

QUrl GeneralPane::helpPage() const
{
    return manualSection(generalHelpAnchor(selectedTabIdentifier(m_tabs.tabView)));
}

void GeneralPane::prepareToShow()
{
    refreshControls();
}

void GeneralPane::refreshControls()
{
    m_header->setVersionTitle();
    m_capture->refreshCaptureBoxes();
    m_sounds->refreshTriggerVolume();
    m_capture->refreshEndKeys();
    m_capture->refreshToggleAndSync();
    m_menuAndEmoji->refreshWidthAndEmojiText();
    m_capture->refreshClipKinds();
    m_menuAndEmoji->refreshMenuBoxes();
    m_sounds->refreshSoundBoxes();
    m_capture->refreshImageLimit();
    // Shows the stored number as it is; the field's validator does not alter text set by code.
    m_clipNoTxt->setText(QString::number(m_services.settings.integerForKey(DefaultsKey::ClipNo)));
    m_menuAndEmoji->refreshEmojiChoice();
    m_capture->refreshMarkedClipKinds();
    m_clipBrowser->refresh();
    m_sounds->refreshPopUps();
}

void GeneralPane::clipNumberEdited()
{
    bool isNumber = false;
    const qint64 number = m_clipNoTxt->text().toLongLong(&isNumber);
    // Text that does not parse, such as an emptied field, removes the key instead of storing 0;
    // typing 25 stores first 2 and then 25.
    if (isNumber)
        m_services.settings.setInteger(DefaultsKey::ClipNo, number);
    else
        m_services.settings.removeObject(DefaultsKey::ClipNo);
}
