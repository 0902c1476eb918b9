/*
 * Turns installed applications and stored names into rows, and ticked rows back into a list of
 * names. Only storedExcludedApps() reads the settings; the other two functions work on their
 * arguments alone. The application's name, compared exactly, is the key that ties a row to a
 * stored entry.
 */
#include "preferences/exclude/ExcludedAppRows.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QSet>

#include <algorithm>

QList<ExcludedAppRow> excludedAppRows(const QList<ApplicationInfo>& installed,
                                      const QStringList& excluded)
{
    const QSet<QString> ticked(excluded.cbegin(), excluded.cend());
    QList<ExcludedAppRow> rows;
    rows.reserve(installed.size());
    QSet<QString> seen;
    for (const ApplicationInfo& application : installed) {
        const QString& name = application.name;
        // Of several entries with one name the first is kept.
        if (name.trimmed().isEmpty() || name.contains(QChar::ReplacementCharacter) ||
            seen.contains(name))
            continue;
        seen.insert(name);
        ExcludedAppRow row{application, ticked.contains(name)};
        // Only the text shown is replaced; the name used for matching stays as it was.
        if (row.application.displayName.isEmpty() ||
            row.application.displayName.contains(QChar::ReplacementCharacter))
            row.application.displayName = name;
        rows.append(row);
    }
    // Names that differ just in case, such as "Files" and "files", are separate rows but compare
    // equal here; the stable sort keeps them in their incoming order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExcludedAppRow& a, const ExcludedAppRow& b) {
                         return QString::compare(a.name(), b.name(), Qt::CaseInsensitive) < 0;
                     });
    return rows;
}

QStringList storedExcludedApps(const Settings& settings)
{
    const QVariant value = settings.object(DefaultsKey::ExcludedAppsList);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) {
        qWarning().noquote() << QStringLiteral(
            "The excluded applications setting is not a list; no application is excluded.");
        return {};
    }
    return settings.stringArrayForKey(DefaultsKey::ExcludedAppsList);
}

QStringList excludedAppsToStore(const QList<ExcludedAppRow>& rows, const QStringList& stored)
{
    QStringList names;
    QSet<QString> shown;
    for (const ExcludedAppRow& row : rows) {
        shown.insert(row.name());
        if (row.excluded)
            names.append(row.name());
    }
    for (const QString& name : stored) {
        // With a ticked, b unticked and b, c, c stored, the result is a, c: b has a row that says
        // no, c has none, and its repeat is dropped.
        if (!shown.contains(name) && !names.contains(name))
            names.append(name);
    }
    return names;
}
