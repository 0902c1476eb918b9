#pragma once

#include "platform/applications/ApplicationInfo.h"

#include <QList>
#include <QStringList>

class Settings;

// One row of the Exclude pane: an installed application and whether it is
// excluded. `name` is what the frontmost-application test compares (the
// desktop-entry id without ".desktop").
struct ExcludedAppRow {
    ApplicationInfo application;
    bool excluded = false;
    const QString& name() const { return application.name; }
};

// The rows for the installed applications: entries without a usable name
// (none, or one that wasn't valid UTF-8) are skipped, one row per name,
// sorted by name case-insensitively, ticked when `excluded` lists the name
// (exactly, case-sensitively).
QList<ExcludedAppRow> excludedAppRows(const QList<ApplicationInfo>& installed,
                                      const QStringList& excluded);

// The stored "ExcludedAppsList": the strings of its array. A value of
// another form counts as no list (one console line); non-strings in the
// array are skipped.
QStringList storedExcludedApps(const Settings& settings);

// The list to store: the ticked rows' names in row order, then the stored
// names no row shows (an application not installed now stays excluded).
QStringList excludedAppsToStore(const QList<ExcludedAppRow>& rows, const QStringList& stored);
