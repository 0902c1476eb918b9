#pragma once

#include <QString>
#include <QStringList>

class Settings;

// The record names of synchronised clip sets and clips deleted while the
// cloud could not be used, kept in the settings ("OfflineDeletedClipSets",
// "OfflineDeletedClips") in the order of deletion until the next push has
// deleted each record on the server. An absent key, or a value that is not
// an array of strings, reads as an empty list. Each read-change-write is
// serialised, so appends on the GUI thread and removals from sync
// completions never lose a name; every change is written through at once.

QStringList getOfflineDeletedClipSets(Settings& settings);
QStringList getOfflineDeletedClips(Settings& settings);

// Removes the first occurrence of the name; writes nothing when it is absent.
void removeOfflineDeletedClipSets(Settings& settings, const QString& recordName);
void removeOfflineDeletedClips(Settings& settings, const QString& recordName);

// Appends the name (no test for one already listed).
void addOfflineDeletedClipSet(Settings& settings, const QString& recordName);
void addOfflineDeletedClip(Settings& settings, const QString& recordName);
// Several names at once, with one write.
void addOfflineDeletedClipSets(Settings& settings, const QStringList& recordNames);
void addOfflineDeletedClips(Settings& settings, const QStringList& recordNames);
