/*
 * Builds the row of version, copy and help buttons and answers their clicks through the services
 * handed in. The free functions below supply what the buttons need: the version text and the
 * manual's addresses. For a tabbed pane, setTabIdentifier() marks each tab,
 * selectedTabIdentifier() reads the current mark, and the anchor functions turn it into a section
 * of the manual. An identifier that is empty or unknown still leads to a section, as each table
 * has a fallback.
 */
#include "preferences/window/PaneHeader.h"

#include "foundation/utilities/AlertHelpers.h"
#include "foundation/utilities/VersionTitle.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/clipboard/SystemClipboard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <utility>

namespace {

// Pairs a tab's identifier with its section in the manual.
struct TabAnchor {
    QLatin1StringView identifier;
    QLatin1StringView anchor;
};

// The identifiers must match those given to setTabIdentifier(); one that differs gets the fallback
// section, with no error.
constexpr TabAnchor kGeneralTabs[] = {
    {QLatin1StringView("clips_tab"), WebLink::ManualSection::ClipsPrefs},
    {QLatin1StringView("clipbrowser_tab"), WebLink::ManualSection::ClipBrowserPrefs},
    {QLatin1StringView("cliptypes_tab"), WebLink::ManualSection::ClipTypesPrefs},
    {QLatin1StringView("menu_tab"), WebLink::ManualSection::MenuPrefs},
    {QLatin1StringView("sound_tab"), WebLink::ManualSection::SoundPrefs},
    {QLatin1StringView("emoji_tab"), WebLink::ManualSection::EmojiPrefs},
};

constexpr TabAnchor kAdvancedTabs[] = {
    {QLatin1StringView("backup_tab"), WebLink::ManualSection::Backup},
    {QLatin1StringView("reset_tab"), WebLink::ManualSection::Reset},
    {QLatin1StringView("limits_tab"), WebLink::ManualSection::Limits},
};

// Searches the table from the top, its length taken from the array type, so a new row needs no
// other change. With kGeneralTabs, "menu_tab" stops at the fourth row and gives MenuPrefs, while
// an empty identifier matches none and gives the fallback.
template <size_t N>
QLatin1StringView anchorFor(const TabAnchor (&table)[N], const QString& identifier,
                            QLatin1StringView otherwise)
{
    for (const TabAnchor& row : table)
        if (identifier == row.identifier)
            return row.anchor;
    return otherwise;
}

QString buildVersion()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return {};
    // The build number is read from a property of the application object. Only a string counts: an
    // unset property or a number gives an empty result, and versionForCopy() then leaves out the
    // "/".
    const QVariant build = app->property("buildVersion");
    return build.typeId() == QMetaType::QString ? build.toString() : QString();
}

} // namespace

// The services are copied, but they are references, so the objects behind them must outlive the
// header.
PaneHeader::PaneHeader(const PaneHeaderServices& services, std::function<QUrl()> helpPage,
                       QWidget* parent)
    : QWidget(parent), m_services(services), m_helpPage(std::move(helpPage))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_versionNoBtn = new QPushButton(this);
    m_versionNoBtn->setObjectName(QStringLiteral("versionNoBtn"));
    m_versionNoBtn->setFlat(true);
    m_versionNoBtn->setCursor(Qt::PointingHandCursor);
    m_versionNoBtn->setToolTip(QStringLiteral("What is new in this version"));
    m_copyBtn = new QPushButton(QStringLiteral("Copy"), this);
    m_copyBtn->setObjectName(QStringLiteral("copyVersionBtn"));
    m_copyBtn->setToolTip(QStringLiteral("Copy the version number"));
    m_helpBtn = new QToolButton(this);
    m_helpBtn->setObjectName(QStringLiteral("helpBtn"));
    m_helpBtn->setText(QStringLiteral("?"));
    m_helpBtn->setToolTip(QStringLiteral("Help"));
    // Named by what it does, not by the sign it shows.
    m_helpBtn->setAccessibleName(m_helpBtn->toolTip());
    layout->addWidget(m_versionNoBtn);
    layout->addWidget(m_copyBtn);
    layout->addStretch(1);
    layout->addWidget(m_helpBtn);
    connect(m_versionNoBtn, &QPushButton::clicked, this, &PaneHeader::openChangeLog);
    connect(m_copyBtn, &QPushButton::clicked, this, &PaneHeader::onCopyClicked);
    connect(m_helpBtn, &QToolButton::clicked, this, &PaneHeader::helpButtonClicked);
    setVersionTitle();
}

PaneHeader::~PaneHeader() = default;

void PaneHeader::setVersionTitle()
{
    m_versionNoBtn->setText(appVersionTitle());
}

void PaneHeader::openChangeLog()
{
    // An address that isn't valid makes the click do nothing.
    const QUrl page = WebLink::url(WebLink::ChangeLog);
    if (page.isValid())
        m_services.desktopApps.openUrl(page);
}

void PaneHeader::helpButtonClicked()
{
    // The page is asked for at each click, not once at construction, so it can follow the tab
    // selected at that moment. Without a callback the manual's front page opens.
    const QUrl page = m_helpPage ? m_helpPage() : manualFrontPage();
    if (page.isValid())
        m_services.desktopApps.openUrl(page);
}

void PaneHeader::onCopyClicked()
{
    ClipboardContent content;
    content.setString(ClipboardType::String, versionForCopy());
    m_services.systemClipboard.writeContent(content);
    showSuccessAlert(m_services.alert, QStringLiteral("Tessarine"), AlertText::VersionNumberCopied,
                     this);
}

QString versionForCopy()
{
    const QString build = buildVersion();
    const QString version = QCoreApplication::applicationVersion();
    // Version "2.1" with build "345" gives "2.1/345".
    return build.isEmpty() ? version : version + QLatin1Char('/') + build;
}

QUrl manualFrontPage()
{
    return WebLink::url(WebLink::Manual);
}

QUrl manualSection(QLatin1StringView anchor)
{
    return WebLink::manualSectionUrl(anchor);
}

QLatin1StringView generalHelpAnchor(const QString& tabIdentifier)
{
    return anchorFor(kGeneralTabs, tabIdentifier, WebLink::ManualSection::GeneralPrefs);
}

QLatin1StringView advancedHelpAnchor(const QString& tabIdentifier)
{
    // The fallback is the same section as that of "backup_tab".
    return anchorFor(kAdvancedTabs, tabIdentifier, WebLink::ManualSection::Backup);
}

void setTabIdentifier(QTabWidget* tabs, int index, const QString& identifier)
{
    // The mark is kept in the tab bar, so it moves along with its tab.
    tabs->tabBar()->setTabData(index, identifier);
}

QString selectedTabIdentifier(const QTabWidget* tabs)
{
    // With no tabs or none selected the identifier is empty, as it is for a tab that was never
    // marked.
    if (!tabs || tabs->currentIndex() < 0)
        return {};
    return tabs->tabBar()->tabData(tabs->currentIndex()).toString();
}
