#pragma once

#include "store/controller/CheckedClipFile.h"
#include "store/model/ClipSet.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// Importing clip sets and clip files (backups, exported sets, clips of an
// older version) into the set chosen for the import. GUI thread only; each
// call is one transaction (see ClipStore).
class ClipImporter {
public:
    static constexpr int kMaxClipsPerSetOnImport = 500;

    virtual ~ClipImporter() = default;

    // The set clip files are imported into (nothing: none chosen).
    virtual std::optional<ClipSet> importTargetClipSet() const = 0;
    virtual void setImportTargetClipSet(const std::optional<ClipSet>& clipSet) = 0;
    virtual void selectOldHistoryClipSet() = 0;
    virtual bool selectImportClipSet(const QString& name) = 0;
    virtual bool createOldArchiveClipSet(const QString& folderName) = 0;

    // 0: saving failed; 1: a set of that name exists now; 2: 250 sets exist.
    virtual int importClipSet(const QVariantMap& dictionary) = 0;
    // One clip file's dictionary into the import set. An import worker
    // reads the files and hands each dictionary to the GUI thread. True when
    // the clip was stored; otherwise refusal (when given) says why.
    virtual bool importClip(const QVariantMap& dictionary, QString* refusal = nullptr) = 0;
    // The same with the data check done beforehand (on a worker thread).
    virtual bool importClip(const CheckedClipFile& clip, QString* refusal = nullptr) = 0;
};
