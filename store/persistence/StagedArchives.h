#pragma once

#include <QByteArray>
#include <QString>

class StoreConnection;

// The archive of a large new clip, written into the store ahead of its clip
// by the worker that prepared the copy: the GUI thread's transaction that
// stores the clip then takes the archive as it is (ClipRows::insertClip with
// the staged id) and writes none of its bytes, where writing a picture of a
// hundred megabytes kept the GUI thread for seconds.
//
// A staged archive is kept under a clip id that no clip holds and that no
// clip is given meanwhile (ClipRows::insertClip numbers new clips above every
// archive); every read reaches archives through their clips, so none sees it
// before its clip is stored. One that no clip took is dropped; one left by a
// program that ended before storing its clip goes when the store is opened.
//
// These are the only writes made off the GUI thread: each runs in a
// transaction of its own over a connection of its own, and touches only
// archives that no clip holds. A write of the GUI thread made meanwhile waits
// for it (StoreDatabase gives its connection that long a wait).
namespace StagedArchives {

// Archives from this size are staged: a smaller one takes the GUI thread's
// transaction a few milliseconds to write.
inline constexpr qint64 kMinimumBytes = 4 * 1024 * 1024;

// How long a write waits for another connection's write to end: the
// longest a staged archive takes to be written.
inline constexpr int kWriteWaitMs = 30000;

// Writes the archive into the store file; the clip id it is kept under, or
// 0 with the reason. Safe on any thread.
qint64 stage(const QString& storeFile, const QByteArray& archive, QString* error);

// Deletes the archive staged under the id unless a clip holds it now; false
// with the reason when it could not be deleted. Safe on any thread.
bool drop(const QString& storeFile, qint64 clipId, QString* error);

// Over the store's own connection, as the store is opened: deletes the
// archives staged by a program that ended before storing their clips.
bool dropLeftBehind(StoreConnection& connection, QString* error);

} // namespace StagedArchives
