#pragma once

#include "store/model/ClipData.h"
#include "store/model/ClipThumbnail.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Where a copy was made: the application in front when it arrived, as the
// store names it, and whether that application is excluded.
struct CopySource {
    QString appName;
    QString appURL;
    bool appExcluded = false;
};

// What a copy's capture works out from the copy alone: its hash, its data
// dictionary in stored form and the thumbnail of its picture. It reads every
// byte of the copy and may decode its picture, so a large copy is prepared on
// a worker (ClipWriter::copyPreparer()) and stored on the GUI thread after.
struct PreparedCopy {
    qint64 hash = 0;
    QByteArray archive;
    // Not made: the clip gets its thumbnail later, off the GUI thread, when
    // it is first listed.
    std::optional<ClipThumbnail> thumbnail;
    // A large archive is also written into the store by the preparer, once
    // for each clip the copy may become ("History"'s first, then its copy
    // target's), under the ids listed here: storing the copy then writes
    // none of its bytes on the GUI thread. Empty: the store writes the
    // archive itself.
    std::vector<qint64> stagedArchives;
};

// Prepares a copy; safe on any thread (it touches no store state).
using CopyPreparer = std::function<PreparedCopy(const ClipData&)>;
