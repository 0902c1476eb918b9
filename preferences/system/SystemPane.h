#pragma once

#include "preferences/system/DriveTestUpload.h"
#include "preferences/system/FileDropZone.h"
#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

#include <functional>

class DriveShare;
class LoginItem;
class PaneHeader;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Updater;
class WebServiceAddressFields;

// What the System pane works with besides the desktop services; each may
// be absent.
struct SystemPaneServices : PreferencesServices {
    LoginItem* loginItem = nullptr;
    Updater* updater = nullptr;
    DriveShare* drive = nullptr;
    // Shows the program's windows in the taskbar, or not, at once.
    std::function<void(bool)> showInTaskbar{};
    // Asks for a file to try sharing with; empty when cancelled.
    std::function<QString()> chooseFile{};
    // Hands a file dropped on the pane to the file-sharing window; false
    // when there is none (the pane's own trial runs instead).
    std::function<bool(const QString& path)> shareDroppedFile{};
};

// The System pane: start at login, the windows in the taskbar ("ShowInDock"),
// the update checks, the addresses of the translation service and the AI
// chat page, the legal pages, and a trial of file sharing (a file
// picked is copied to the drive and published for a day; the link shows in
// the pane). A file dropped on the pane's drop zone goes to the file-sharing
// window, or to the same trial while there is no such window.
class SystemPane : public PreferencesPane {
    Q_OBJECT
public:
    // The check intervals the pop-up offers, in seconds: a day, a week, a month.
    static constexpr int kIntervals[3] = {86400, 604800, 2629800};

    explicit SystemPane(const SystemPaneServices& services, QWidget* parent = nullptr);
    ~SystemPane() override;

    void prepareToShow() override;

    void launchAtLoginToggled();
    void showInTaskbarToggled();
    void automaticUpdateChecksToggled();
    void updateIntervalChosen();
    void checkForUpdatesNow();
    void onTestDriveClicked();
    void uploadFileToDrive(const QString& path);
    // The drop zone's file.
    void uploadFileToDrive(const QUrl& fileUrl);

    // The pop-up item for an interval in seconds.
    static int intervalIndex(double seconds);

    QCheckBox* loginLaunchBtn() const { return m_loginLaunchBtn; }
    QCheckBox* showInDockBtn() const { return m_showInDockBtn; }
    QCheckBox* checkUpdateBtn() const { return m_checkUpdateBtn; }
    QComboBox* updaterMenu() const { return m_updaterMenu; }
    QLabel* progressLbl() const { return m_progressLbl; }
    QProgressBar* urlProgress() const { return m_urlProgress; }
    QLineEdit* linkField() const { return m_linkField; }
    DriveTestUpload& testUpload() { return m_upload; }
    FileDropZone* dropZone() const { return m_dropZone; }
    WebServiceAddressFields* webServices() const { return m_webServices; }

private:
    void loadUpdateControls();
    void showUpload(const DriveTestUpload::Update& update);

    SystemPaneServices m_services;
    DriveTestUpload m_upload;
    PaneHeader* m_header = nullptr;
    QCheckBox* m_loginLaunchBtn = nullptr;
    QCheckBox* m_showInDockBtn = nullptr;
    QCheckBox* m_checkUpdateBtn = nullptr;
    QComboBox* m_updaterMenu = nullptr;
    QPushButton* m_checkUpdateNowBtn = nullptr;
    QLabel* m_progressLbl = nullptr;
    QProgressBar* m_urlProgress = nullptr;
    QLineEdit* m_linkField = nullptr;
    FileDropZone* m_dropZone = nullptr;
    WebServiceAddressFields* m_webServices = nullptr;
};
