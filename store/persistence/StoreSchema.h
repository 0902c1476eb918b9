#pragma once

#include <QString>

class StoreConnection;

// The layout of the store file: the tables of clip sets, clips and the clips'
// archived data dictionaries, and the indexes for the lookups made on every
// copy and key press (hash, lower-cased trigger, clip set, date).

// The version written into new store files; a file of a later version is
// not opened.
// 2: the sync store of each row's sync mark.
inline constexpr int kStoreSchemaVersion = 2;

// Sets the connection up (write-ahead log, foreign keys, wait on a busy
// file) and creates or checks the tables. False, with the reason, when the
// file is not a usable store.
bool prepareStoreSchema(StoreConnection& connection, QString* error);

// The same for a read-only connection of a worker: no schema change, only
// the check that the file is a store of a known version.
bool prepareReadOnlyConnection(StoreConnection& connection, QString* error);
