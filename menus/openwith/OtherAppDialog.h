#pragma once

#include "platform/applications/ApplicationInfo.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class DesktopApplications;

// "Other...": picks any installed application to open a clip with, from
// every application that shows in menus, by name (a filter field narrows the
// list), with an "Always Open With" box that asks to make it the default for
// the clip's type from now on.
class OtherAppDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        ApplicationInfo application;
        bool alwaysOpenWith = false;
    };

    OtherAppDialog(const DesktopApplications& desktopApps, QWidget* parent = nullptr);
    ~OtherAppDialog() override;

    // The application chosen and the state of the box; none while nothing
    // is chosen.
    std::optional<Choice> choice() const;

    // Runs the dialog; none when the user cancelled.
    static std::optional<Choice> chooseApplication(const DesktopApplications& desktopApps);

    QLineEdit* filterField() const { return m_filter; }
    QListWidget* applicationList() const { return m_list; }
    QCheckBox* alwaysOpenWithBox() const { return m_always; }

Q_SIGNALS:
    // The "Always Open With" box changed.
    void defaultSettingsCheckBox(bool checked);

private:
    void applyFilter(const QString& text);

    QList<ApplicationInfo> m_applications;
    QLineEdit* m_filter;
    QListWidget* m_list;
    QCheckBox* m_always;
};
