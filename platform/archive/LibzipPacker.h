#pragma once

#include "platform/archive/ZipArchive.h"

// ZipArchive::pack() with libzip, in the archive module (libzip and the
// cryptography library it links are loaded only when an archive is made).
QString packWithLibzip(const QString& itemPath, const QString& zipPath,
                       const ZipArchive::Options& options);
