#pragma once

#include <QString>

// The system's temporary folder as an absolute path: $TMPDIR when it names a
// folder that exists, else /tmp. (QDir::tempPath() is empty when $TMPDIR
// names a folder that is gone, and a path made from it would land in the
// current folder or at the root.)
QString systemTemporaryFolder();

// Whether `path` can hold private temporary folders: an absolute path of an
// existing folder.
bool isUsableTemporaryBase(const QString& path);
