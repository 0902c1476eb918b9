#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One script of a script folder. Records are entries by identity: two
// scripts with equal fields are two entries.
struct ScriptItem {
    QString name;
    QString type;   // the title of its script type ("Python", "Shell")
    QString script; // the source
    bool showInMenu = false;
};
using ScriptItemPtr = std::shared_ptr<ScriptItem>;

// A folder of scripts; it owns them.
struct ScriptFolder {
    QString name;
    QDateTime date; // when it was made
    QString type;   // the title of its folder type ("Text", ...)
    QList<ScriptItemPtr> children;
};
using ScriptFolderPtr = std::shared_ptr<ScriptFolder>;

// The keyed-archive form of one folder with its scripts ("children",
// "name", "type", "date"; a script's "name", "type", "script",
// "showInMenu").
QByteArray archiveScriptFolder(const ScriptFolder& folder);
// None (and why in *error) when a required key is missing or holds another
// kind of value; a script without "showInMenu" reads as false.
ScriptFolderPtr unarchiveScriptFolder(const QByteArray& archive, QString* error = nullptr);
