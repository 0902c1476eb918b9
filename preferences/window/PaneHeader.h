#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class Alert;
class SystemClipboard;
class QPushButton;
class QTabWidget;
class QToolButton;
class DesktopApplications;

struct PaneHeaderServices {
    DesktopApplications& desktopApps;
    SystemClipboard& systemClipboard;
    Alert& alert;
};

// The header every preferences pane carries: a version button titled with
// the program's version (it opens the change log), a button that copies the
// version to the clipboard, and a help button that opens the manual where
// the pane is described. helpPage gives the page for the pane's current
// state (a tabbed pane's anchor follows its selected tab).
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    PaneHeader(const PaneHeaderServices& services, std::function<QUrl()> helpPage,
               QWidget* parent = nullptr);
    ~PaneHeader() override;

    // Titles the version button with the program's version.
    void setVersionTitle();

    void openChangeLog();
    void onCopyClicked();
    void helpButtonClicked();

    QPushButton* versionNoBtn() const { return m_versionNoBtn; }
    QPushButton* copyBtn() const { return m_copyBtn; }
    QToolButton* helpBtn() const { return m_helpBtn; }

private:
    PaneHeaderServices m_services;
    std::function<QUrl()> m_helpPage;
    QPushButton* m_versionNoBtn = nullptr;
    QPushButton* m_copyBtn = nullptr;
    QToolButton* m_helpBtn = nullptr;
};

// The version as the copy button puts it on the clipboard: the short
// version, "/" and the build number (the short version alone when the build
// has no number).
QString versionForCopy();

// The manual's pages: its front page, and a section of its full page.
QUrl manualFrontPage();
QUrl manualSection(QLatin1StringView anchor);

// The manual's section for a tab of the General and the Advanced pane, by
// the tab's identifier; an unknown one gives the pane's own section.
QLatin1StringView generalHelpAnchor(const QString& tabIdentifier);
QLatin1StringView advancedHelpAnchor(const QString& tabIdentifier);

// Tabs carry an identifier as their tab data.
void setTabIdentifier(QTabWidget* tabs, int index, const QString& identifier);
QString selectedTabIdentifier(const QTabWidget* tabs);
