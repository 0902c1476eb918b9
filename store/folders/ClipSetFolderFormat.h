#pragma once

// The clip-set folder format, in which clip sets leave and re-enter the
// program (backups, exports, imports, dropped folders):
//
//   TessarineBackup_<yyyy-MM-dd_HH.mm.ss>/   one folder per backup or export
//     <set folder>/                          one per clip set
//       <set folder>.qzn                     the clip set
//       Clip0.qzn, Clip1.qzn, ...            its clips, newest first
//
// Every file is an XML property list whose root is a dictionary. A set
// folder's name is the clip set's name made into one safe path component
// (ClipSetFolderNames); the set's real name is the "name" of its files.
// Clip files are numbered from 0 without gaps over the clips that have data,
// newest first; a clip without data gets no file and uses no number. A value
// the store does not have is left out; dates keep whole seconds.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

class Clip;
class ClipSet;

namespace ClipSetFolderFormat {

// "TessarineBackup_" followed by the stamp.
QString runFolderName(const QString& stamp);
// The stamp of a backup started at that moment: "yyyy-MM-dd_HH.mm.ss" in the
// local time zone.
QString timeStamp(const QDateTime& moment);
// "<set folder>.qzn"
QString clipSetFileName(const QString& setFolderName);
// "Clip<number>.qzn"
QString clipFileName(int number);

// The clip-set file: "createdDate", "updatedDate", "name", "recordName",
// "syncStatus".
QVariantMap clipSetDictionary(const ClipSet& clipSet);

struct ClipKeys {
    // The backups and the export of all clip sets write "dragSortOrder"; the
    // export of one clip set from the clip manager leaves it out.
    bool withDragSortOrder = true;
};
// One clip file: the clip's own keys, the archive of its data dictionary
// under "dataDictionary", and the set's name under "name".
QVariantMap clipDictionary(const Clip& clip, const QByteArray& archive, const QString& clipSetName,
                           ClipKeys keys = {});

} // namespace ClipSetFolderFormat
