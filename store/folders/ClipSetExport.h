#pragma once

#include "store/folders/ClipSetFolderWriter.h"

#include <atomic>

class CoreDataStack;

// Writes every clip set of the store, oldest first, into runFolder (created
// with its parents when missing), through a read-only connection of its own.
// For worker threads: the backups and the export of all clip sets.
ClipSetFolderWriteReport exportAllClipsets(const CoreDataStack& stack, const QString& runFolder,
                                           const std::atomic_bool* cancelled = nullptr,
                                           ClipSetFolderWriter::Options options = {});
