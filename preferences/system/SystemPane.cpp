/*
 * Builds the System pane and connects its controls to the settings, the login item, the updater
 * and the sharing trial. The constructor lays out the widgets and fills the update controls;
 * prepareToShow reads the two check boxes and the web addresses from the settings. User actions go
 * to one handler each, which tests for the optional service it needs before calling it. Both ways
 * of picking a file, the button and the drop zone, can end in m_upload, whose updates come back to
 * showUpload, where the label, bar and link field follow the trial's stage.
 */
#include "preferences/system/SystemPane.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/Updater.h"
#include "preferences/system/WebServiceAddressFields.h"
#include "preferences/window/PaneHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// m_upload is a plain member and ends with the pane, which cancels a trial still running. It takes
// the drive as it is, null included; start() then answers with a Failed update.
SystemPane::SystemPane(const SystemPaneServices& services, QWidget* parent)
    : PreferencesPane(parent), m_services(services), m_upload(services.drive)
{
    setObjectName(QStringLiteral("SystemPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualSection(WebLink::ManualSection::SystemPrefs); },
        this);
    column->addWidget(m_header);

    // The widgets made without a parent get one when their layout is attached to the pane or to a
    // group box, and are deleted with it.
    m_loginLaunchBtn = new QCheckBox(QStringLiteral("Start Tessarine when I log in"));
    m_loginLaunchBtn->setObjectName(QStringLiteral("loginLaunchBtn"));
    m_showInDockBtn = new QCheckBox(QStringLiteral("Show Tessarine's windows in the taskbar"));
    m_showInDockBtn->setObjectName(QStringLiteral("showInDockBtn"));
    column->addWidget(m_loginLaunchBtn);
    column->addWidget(m_showInDockBtn);

    auto* updates = new QGroupBox(QStringLiteral("Updates"));
    auto* updateRows = new QVBoxLayout(updates);
    m_checkUpdateBtn = new QCheckBox(QStringLiteral("Check for updates automatically"));
    m_checkUpdateBtn->setObjectName(QStringLiteral("checkUpdateBtn"));
    updateRows->addWidget(m_checkUpdateBtn);
    auto* intervalRow = new QHBoxLayout;
    auto* intervalLabel = new QLabel(QStringLiteral("Check:"));
    intervalLabel->setObjectName(QStringLiteral("updateIntervalLbl"));
    m_updaterMenu = new QComboBox;
    m_updaterMenu->setObjectName(QStringLiteral("updaterMenu"));
    const char* titles[] = {"Daily", "Weekly", "Monthly"};
    // Each item carries its seconds as data, which updateIntervalChosen reads back. The item order
    // must stay that of kIntervals, because intervalIndex returns a position in that array and it
    // is used as the item's index.
    for (int index = 0; index < 3; ++index)
        m_updaterMenu->addItem(QString::fromLatin1(titles[index]), kIntervals[index]);
    m_checkUpdateNowBtn = new QPushButton(QStringLiteral("Check Now"));
    m_checkUpdateNowBtn->setObjectName(QStringLiteral("checkUpdateNowBtn"));
    intervalLabel->setBuddy(m_updaterMenu);
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(m_updaterMenu);
    intervalRow->addStretch(1);
    intervalRow->addWidget(m_checkUpdateNowBtn);
    updateRows->addLayout(intervalRow);
    column->addWidget(updates);

    m_webServices = new WebServiceAddressFields(m_services.settings);
    column->addWidget(m_webServices);

    auto* sharing = new QGroupBox(QStringLiteral("File sharing"));
    auto* sharingRows = new QVBoxLayout(sharing);
    auto* testRow = new QHBoxLayout;
    auto* testBtn = new QPushButton(QStringLiteral("Try Sharing a File..."));
    testBtn->setObjectName(QStringLiteral("testDriveBtn"));
    testRow->addWidget(testBtn);
    testRow->addStretch(1);
    sharingRows->addLayout(testRow);
    m_dropZone = new FileDropZone;
    // uploadFileToDrive has two overloads, so the URL one has to be named. It offers the file to
    // the file-sharing window first; the path one starts the trial directly.
    connect(m_dropZone, &FileDropZone::fileDropped, this,
            qOverload<const QUrl&>(&SystemPane::uploadFileToDrive));
    sharingRows->addWidget(m_dropZone);
    // The label, the bar and the link field start hidden, and showUpload decides which of them are
    // visible.
    m_progressLbl = new QLabel;
    m_progressLbl->setObjectName(QStringLiteral("progressLbl"));
    m_progressLbl->setWordWrap(true);
    m_progressLbl->hide();
    m_urlProgress = new QProgressBar;
    m_urlProgress->setObjectName(QStringLiteral("urlProgress"));
    m_urlProgress->setRange(0, 100);
    m_urlProgress->hide();
    m_linkField = new QLineEdit;
    m_linkField->setObjectName(QStringLiteral("linkField"));
    m_linkField->setReadOnly(true);
    m_linkField->hide();
    sharingRows->addWidget(m_progressLbl);
    sharingRows->addWidget(m_urlProgress);
    sharingRows->addWidget(m_linkField);
    column->addWidget(sharing);

    auto* legal = new QHBoxLayout;
    auto* privacy = new QPushButton(QStringLiteral("Privacy Policy"));
    privacy->setObjectName(QStringLiteral("privacyPolicyBtn"));
    auto* licence = new QPushButton(QStringLiteral("Licence Agreement"));
    licence->setObjectName(QStringLiteral("EULABtn"));
    legal->addStretch(1);
    legal->addWidget(privacy);
    legal->addWidget(licence);
    column->addLayout(legal);
    column->addStretch(1);

    // clicked and activated fire for the user's actions only, not for setChecked or
    // setCurrentIndex. Loading the controls therefore doesn't write values back to the settings or
    // the updater; with toggled or currentIndexChanged it would.
    connect(m_loginLaunchBtn, &QCheckBox::clicked, this, &SystemPane::launchAtLoginToggled);
    connect(m_showInDockBtn, &QCheckBox::clicked, this, &SystemPane::showInTaskbarToggled);
    connect(m_checkUpdateBtn, &QCheckBox::clicked, this, &SystemPane::automaticUpdateChecksToggled);
    connect(m_updaterMenu, &QComboBox::activated, this, &SystemPane::updateIntervalChosen);
    connect(m_checkUpdateNowBtn, &QPushButton::clicked, this, &SystemPane::checkForUpdatesNow);
    connect(testBtn, &QPushButton::clicked, this, &SystemPane::onTestDriveClicked);
    connect(privacy, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(WebLink::url(WebLink::Legal)); });
    connect(licence, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(WebLink::url(WebLink::Licence)); });
    connect(&m_upload, &DriveTestUpload::updated, this, &SystemPane::showUpload);

    m_header->setVersionTitle();
    // Done once, here: prepareToShow doesn't read the updater again.
    loadUpdateControls();
}

SystemPane::~SystemPane() = default;

// Picks the shortest offered interval that is at least as long as the given one. 86400 gives 0
// (Daily), 100000 gives 1 (Weekly) and 2000000 gives 2 (Monthly). Fractions are dropped first, so
// 86400.9 is still Daily. Zero, negative values and anything above 2629800 give 0.
int SystemPane::intervalIndex(double seconds)
{
    const auto whole = qint64(seconds);
    if (whole <= kIntervals[0])
        return 0;
    if (whole <= kIntervals[1])
        return 1;
    if (whole <= kIntervals[2])
        return 2;
    return 0;
}

void SystemPane::loadUpdateControls()
{
    Updater* updater = m_services.updater;
    // Without an updater this is false, so the box is clear and the pop-up disabled. It being true
    // also means the updater isn't null, which the last line relies on.
    const bool automatic = updater && updater->automaticallyChecksForUpdates();
    m_checkUpdateBtn->setChecked(automatic);
    m_updaterMenu->setEnabled(automatic);
    // Depends on the updater alone: a check by hand stays possible while automatic checks are off.
    m_checkUpdateNowBtn->setEnabled(updater != nullptr);
    if (automatic)
        m_updaterMenu->setCurrentIndex(intervalIndex(updater->updateCheckInterval()));
}

void SystemPane::prepareToShow()
{
    // Any stored value of 1 or more ticks the box; 0 and negative values clear it.
    m_loginLaunchBtn->setChecked(m_services.settings.integerForKey(DefaultsKey::OpenAtLogin) >= 1);
    m_showInDockBtn->setChecked(m_services.settings.integerForKey(DefaultsKey::ShowInDock) >= 1);
    m_webServices->load();
}

void SystemPane::launchAtLoginToggled()
{
    const bool on = m_loginLaunchBtn->isChecked();
    // The choice is stored before the login item is touched, so it is kept even when there is no
    // login item.
    m_services.settings.setBool(DefaultsKey::OpenAtLogin, on);
    m_services.settings.synchronize();
    if (!m_services.loginItem)
        return;
    if (on)
        m_services.loginItem->enable(false);
    else
        m_services.loginItem->disable();
}

void SystemPane::showInTaskbarToggled()
{
    const bool on = m_showInDockBtn->isChecked();
    m_services.settings.setBool(DefaultsKey::ShowInDock, on);
    m_services.settings.synchronize();
    // Calling an empty std::function throws, hence the test; the setting is already stored by
    // then.
    if (m_services.showInTaskbar)
        m_services.showInTaskbar(on);
}

void SystemPane::automaticUpdateChecksToggled()
{
    const bool on = m_checkUpdateBtn->isChecked();
    // The pop-up follows the box even without an updater, though nothing is passed on in that
    // case.
    m_updaterMenu->setEnabled(on);
    if (!m_services.updater)
        return;
    m_services.updater->setAutomaticallyChecksForUpdates(on);
    // Enabled, the pop-up shows the interval the checks will keep.
    if (on)
        m_updaterMenu->setCurrentIndex(intervalIndex(m_services.updater->updateCheckInterval()));
}

void SystemPane::updateIntervalChosen()
{
    // With no current item the index is -1 and currentData() would convert to 0 seconds, so a day
    // is used instead.
    const int seconds =
        m_updaterMenu->currentIndex() < 0 ? kIntervals[0] : m_updaterMenu->currentData().toInt();
    if (m_services.updater)
        m_services.updater->setUpdateCheckInterval(seconds);
}

void SystemPane::checkForUpdatesNow()
{
    if (m_services.updater)
        m_services.updater->checkForUpdates();
}

void SystemPane::onTestDriveClicked()
{
    // The injected chooser replaces Qt's dialog when there is one. Both give an empty path on
    // cancel, and the pane then stays as it is.
    const QString path = m_services.chooseFile
                             ? m_services.chooseFile()
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Try Sharing"));
    if (!path.isEmpty())
        uploadFileToDrive(path);
}

// Returns without waiting for the copy; the outcome, a refusal included, arrives in showUpload.
void SystemPane::uploadFileToDrive(const QString& path)
{
    m_upload.start(path);
}

void SystemPane::uploadFileToDrive(const QUrl& fileUrl)
{
    const QString path = fileUrl.toLocalFile();
    // A true answer means the file was taken over, so the trial must not run as well. No handler,
    // or a false answer, falls through to the trial.
    if (m_services.shareDroppedFile && m_services.shareDroppedFile(path))
        return;
    uploadFileToDrive(path);
}

// Each stage changes only what differs from the stage before it, so the cases depend on the order
// in which DriveTestUpload reports.
void SystemPane::showUpload(const DriveTestUpload::Update& update)
{
    using Stage = DriveTestUpload::Stage;
    switch (update.stage) {
    case Stage::Uploading:
        m_progressLbl->setText(update.text);
        m_progressLbl->show();
        // The bar knows two positions, 0 while the file is copied and 100 once it is stored, since
        // the trial reports no progress in between.
        m_urlProgress->setValue(0);
        m_urlProgress->show();
        // Takes away the link of an earlier trial.
        m_linkField->hide();
        break;
    case Stage::GeneratingLink:
        // Nothing needs showing here: Uploading always comes first and has made the label and the
        // bar visible.
        m_progressLbl->setText(update.text);
        m_urlProgress->setValue(100);
        break;
    case Stage::Published:
        m_progressLbl->hide();
        m_urlProgress->hide();
        // For this stage the text is the encoded link itself, not a status line.
        m_linkField->setText(update.text);
        m_linkField->show();
        break;
    case Stage::Failed:
        m_progressLbl->setText(update.text);
        // A refused file fails without an Uploading stage before it, so the label may still be
        // hidden and is shown here.
        m_progressLbl->show();
        m_urlProgress->hide();
        break;
    }
}
