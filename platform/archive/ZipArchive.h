#pragma once

#include <QString>

#include <functional>

// Packing a file or a folder into a zip archive (libzip).
namespace ZipArchive {

struct Options {
    // The share of the work done, 0 to 1; called on the packing thread.
    std::function<void(double done)> progress;
    // Asked while packing: true stops it, and no archive is left.
    std::function<bool()> cancelled;
};

// Packs the item at itemPath into a new archive at zipPath (which must not
// exist). Entries are named from the item's own name: "report.pdf", or
// "Photos/", "Photos/a.jpg", … for a folder. Inside a folder, symbolic links
// are stored as links (never followed), with their target as written; an
// item that is itself a link is packed as what it points to. Names are
// stored as UTF-8; entries over 4 GB use the zip64 format. Returns an empty
// string on success; else one sentence saying what went wrong (an item that
// cannot be read, or vanished while packing), and no archive is left.
QString pack(const QString& itemPath, const QString& zipPath, const Options& options = {});

} // namespace ZipArchive
