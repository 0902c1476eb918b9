#pragma once

#include "platform/cloud/CloudRecord.h"
#include "store/controller/RemoteRecords.h"

#include <QString>

#include <optional>

class Clip;
class ClipSet;

// The two record types of the app zone, "Clipset" and "Clip": how a stored
// row becomes a record and a record comes back. An attribute that is empty
// in the store is an absent field; the Bool fields are always there.
namespace SyncRecordFormat {

inline constexpr QLatin1StringView clipSetType{"Clipset"};
inline constexpr QLatin1StringView clipType{"Clip"};
// A clip record's newest-clip mark: each machine's own, so a record
// already sent keeps the mark it went with.
inline constexpr QLatin1StringView systemClipField{"isSystemClip"};

// A fresh record name: a UUID in upper case, 36 characters.
QString newRecordName();

// Sets "name", "createdDate" and "updatedDate".
void fillClipSet(CloudRecord& record, const ClipSet& clipSet);
// Sets every field of a clip record except "clipSet"; the asset holds the
// row's data dictionary ("dataDictionaryAsset" is absent without one).
void fillClip(CloudRecord& record, const Clip& clip);
// Points the clip record at its set's record (delete-self).
void setParent(CloudRecord& record, const CloudRecordID& clipSetRecordID);

// The record read back; nothing, with the reason in *problem, when a
// required field is missing or of the wrong type, or the asset can't be
// read.
std::optional<RemoteClipSet> readClipSet(const CloudRecord& record, QString* problem);
std::optional<RemoteClip> readClip(const CloudRecord& record, QString* problem);

// The record ID of the set the clip record points at; null when none.
CloudRecordID parentID(const CloudRecord& record);
// "name" of a set record ("" when absent or not a string).
QString clipSetName(const CloudRecord& record);
// "createdDate" of a record; invalid when absent or not a date.
QDateTime createdDate(const CloudRecord& record);

} // namespace SyncRecordFormat
