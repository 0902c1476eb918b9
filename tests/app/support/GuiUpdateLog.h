/*
 * Turns the signals of a GuiUpdateRequests into plain strings that a test can compare. The
 * constructor hooks a lambda to each signal it lists. When one is emitted, the lambda passes the
 * arguments through the describe overloads, joins them to the name with colons and appends the
 * result to entries. argumentsOf and count read that list back by name. Signals emitted before the
 * log is built are not in it.
 */
#pragma once

#include "app/windows/GuiUpdateRequests.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <type_traits>

// Records every request made on a GuiUpdateRequests, in order, as "name"
// or "name:argument:argument". A clip is written as its text. The string
// requests keep the old channel names the tests have always used:
// SaveClip,
// refreshMainMenu, UpdateStatsGUI, maxClipsDidChange.
class GuiUpdateLog {
public:
    explicit GuiUpdateLog(GuiUpdateRequests& requests)
    {
        using R = GuiUpdateRequests;
        // A signal left out of this list is not recorded, and nothing reports the gap.
        record(requests, &R::clipAdded, "clipAdded");
        record(requests, &R::clipDeleted, "clipDeleted");
        record(requests, &R::clipMoved, "clipMoved");
        record(requests, &R::clipManagerReload, "clipManagerReload");
        record(requests, &R::clipCreatedInClipList, "clipCreatedInClipList");
        record(requests, &R::clipSortOrderChanged, "clipSortOrderChanged");
        record(requests, &R::dictationStarted, "dictationStarted");
        record(requests, &R::dictationHeard, "dictationHeard");
        record(requests, &R::dictationStopped, "dictationStopped");
        record(requests, &R::clipListCommand, "clipListCommand");
        record(requests, &R::clipRowColoursChanged, "clipRowColoursChanged");
        record(requests, &R::clipSetCommand, "clipSetCommand");
        record(requests, &R::detailColumnToggleRequested, "detailColumnToggleRequested");
        record(requests, &R::browserClipsChanged, "browserClipsChanged");
        record(requests, &R::browserSettingChanged, "browserSettingChanged");
        record(requests, &R::clipSaveRequested, "SaveClip");
        record(requests, &R::trayMenuRefresh, "refreshMainMenu");
        record(requests, &R::statisticsChanged, "UpdateStatsGUI");
        record(requests, &R::clipLimitChanged, "maxClipsDidChange");
    }

    // The requests named `name`, their arguments only.
    QStringList argumentsOf(const QString& name) const
    {
        QStringList found;
        // An entry without arguments adds an empty string, so the result has one item per matching
        // request and count can rely on its size. The colon in the prefix keeps a name from
        // matching a longer one that starts with it. For "clipSetCommand", the entry
        // "clipSetCommand:newClipSet" gives "newClipSet".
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

    static QString describe(const QString& text) { return text; }
    static QString describe(const Clip& clip) { return clip.clipText; }
    static QString describe(ClipListCommand command)
    {
        switch (command) {
        case ClipListCommand::newClip:
            return QStringLiteral("newClip");
        case ClipListCommand::deleteClip:
            return QStringLiteral("deleteClip");
        }
        // Reached only by a value outside the cases above; its part of the entry is then empty.
        return QString();
    }
    static QString describe(BrowserSetting setting)
    {
        switch (setting) {
        case BrowserSetting::layout:
            return QStringLiteral("layout");
        case BrowserSetting::position:
            return QStringLiteral("position");
        case BrowserSetting::width:
            return QStringLiteral("width");
        case BrowserSetting::height:
            return QStringLiteral("height");
        case BrowserSetting::gap:
            return QStringLiteral("gap");
        case BrowserSetting::zoom:
            return QStringLiteral("zoom");
        case BrowserSetting::trigger:
            return QStringLiteral("trigger");
        case BrowserSetting::title:
            return QStringLiteral("title");
        case BrowserSetting::appIcon:
            return QStringLiteral("appIcon");
        }
        return QString();
    }
    static QString describe(ClipSetCommand command)
    {
        switch (command) {
        case ClipSetCommand::newClipSet:
            return QStringLiteral("newClipSet");
        case ClipSetCommand::deleteClipSet:
            return QStringLiteral("deleteClipSet");
        case ClipSetCommand::renameClipSet:
            return QStringLiteral("renameClipSet");
        case ClipSetCommand::exportClipSet:
            return QStringLiteral("exportClipSet");
        }
        return QString();
    }
    // The text has colons of its own, as in 10:20:30.000, so an entry with a date cannot simply be
    // split on them.
    static QString describe(const QDateTime& date) { return date.toString(Qt::ISODateWithMs); }

private:
    template <typename... Args>
    void record(GuiUpdateRequests& r, void (GuiUpdateRequests::*signal)(Args...), const char* name)
    {
        // With m_context as receiver, the connection ends with this log. The lambda keeps only the
        // pointer in name, so the text must outlive the connection, as a string literal does.
        QObject::connect(&r, signal, &m_context,
                         [this, name](const std::decay_t<Args>&... arguments) {
                             QStringList parts{QString::fromLatin1(name)};
                             // The fold appends the arguments from left to right; with none, parts
                             // holds just the name. An argument type that no describe overload
                             // accepts does not compile.
                             static_cast<void>((parts << ... << describe(arguments)));
                             entries << parts.join(QLatin1Char(':'));
                         });
    }

    // Declared after entries, so it is destroyed first and its connections end while entries still
    // exists.
    QObject m_context;
};
