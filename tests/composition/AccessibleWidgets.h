#pragma once

#include "Tools.h"

#include <QString>
#include <QStringList>

class TessarineProcess;

// The running program's widgets through the desktop's accessibility bus
// (accessible_driver.py), found by their role and name. Qt speaks to the
// bus only when QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set before the program
// starts.
class AccessibleWidgets {
public:
    explicit AccessibleWidgets(const TessarineProcess& app);

    ToolResult run(const QStringList& arguments) const;
    // Clicks the widget once it shows; false when it never did.
    bool click(const QString& role, const QString& name, const QString& how = "click") const;
    QString next(const QString& role, const QString& name) const;
    QString state(const QString& role, const QString& name) const;
    QString dump() const;
    // The names of the rows of the list holding the showing row so named,
    // in the list's order; empty when no such row shows.
    QStringList rowsBeside(const QString& rowName) const;
    // Waits for a showing alert whose text holds `words`; its text, or empty.
    QString waitForAlert(const QString& words, int timeoutMs = 30000) const;

private:
    QString m_pid;
};
