#pragma once

// The running program's settings and store in this test session, as a test
// prepares them before a launch and reads them afterwards.

#include "store/model/ClipDictionary.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class Clip;
class ClipStore;

// Writes these settings into the program's settings file.
void writeSettings(const QVariantMap& values);
// The texts of the clips of "History", newest first, as the program's store
// has them (none while there is no store).
QStringList historyTexts();
// The same of the named set.
QStringList storedTexts(const QString& setName);
// Copies the text in another program (xclip) and waits until it is the
// newest clip of "History"; false when it never became it.
bool copyAndWait(const QString& text);
// The names of the program's stored clip sets, in the store's order (none
// while there is no store).
QStringList storedSetNames();
// What a test reads of one stored clip.
struct HistoryClip {
    QString category;
    QString clipText;
    // The types of its data dictionary, sorted.
    QStringList types;
};
// The clips of the named set as the program's store has them, newest first.
std::vector<Clip> storedClips(const QString& setName);
// The clips of "History", newest first.
QList<HistoryClip> historyClips();
// The data of each clip of "History", newest first.
QList<ClipDictionary> historyDictionaries();
// Opens the program's store, with "History" and "Favorites", for `change`
// (the program must not be running).
void changeProgramStore(const std::function<void(ClipStore& store)>& change);
// The encoded fields of each clip record in the cloud file of a sync folder
// (a clip's text is in them as UTF-8); none while there is no such file.
QList<QByteArray> syncFolderClipRecords(const QString& folder);
