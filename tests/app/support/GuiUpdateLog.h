#pragma once

#include "app/windows/GuiUpdateRequests.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Records every request made on a GuiUpdateRequests, in order, as
// "name:argument" ("name" alone for a request without one). The names are
// the requests' old channel names, which the tests have always used:
// UpdateGUI, RefreshClipListColumn, SelectClipSet, SidebarToggle, SaveClip,
// refreshMainMenu, browserLayoutDidChange, UpdateStatsGUI, maxClipsDidChange.
class GuiUpdateLog {
public:
    explicit GuiUpdateLog(GuiUpdateRequests& requests)
    {
        using R = GuiUpdateRequests;
        withArgument(requests, &R::clipManagerUpdate, "UpdateGUI");
        withArgument(requests, &R::clipListCommand, "RefreshClipListColumn");
        withArgument(requests, &R::clipSetCommand, "SelectClipSet");
        withArgument(requests, &R::sidebarToggle, "SidebarToggle");
        withArgument(requests, &R::browserLayoutChange, "browserLayoutDidChange");
        alone(requests, &R::clipSaveRequested, "SaveClip");
        alone(requests, &R::trayMenuRefresh, "refreshMainMenu");
        alone(requests, &R::statisticsChanged, "UpdateStatsGUI");
        alone(requests, &R::clipLimitChanged, "maxClipsDidChange");
    }

    // The requests named `name`, their arguments only.
    QStringList argumentsOf(const QString& name) const
    {
        QStringList found;
        for (const QString& entry : entries) {
            if (entry == name)
                found << QString();
            else if (entry.startsWith(name + QLatin1Char(':')))
                found << entry.mid(name.size() + 1);
        }
        return found;
    }
    int count(const QString& name) const { return int(argumentsOf(name).size()); }
    void clear() { entries.clear(); }

    QStringList entries;

private:
    template <typename Signal>
    void withArgument(GuiUpdateRequests& r, Signal signal, const char* name)
    {
        QObject::connect(&r, signal, &m_context, [this, name](const QString& argument) {
            entries << QString::fromLatin1(name) + QLatin1Char(':') + argument;
        });
    }
    template <typename Signal> void alone(GuiUpdateRequests& r, Signal signal, const char* name)
    {
        QObject::connect(&r, signal, &m_context,
                         [this, name] { entries << QString::fromLatin1(name); });
    }

    QObject m_context;
};
