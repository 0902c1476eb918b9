#pragma once

// Large texts for the benchmarks, made once into the build folder, and
// copied as a user copies them.

#include <QString>

// Base64 of random bytes from that seed: in lines of 76 characters as
// `base64` writes them, or on one line. The file is made once under that
// name in the benchmarks' folder; its path, or empty if it couldn't be made.
QString base64TextFile(const QString& name, qint64 bytes, quint64 seed, bool oneLine);

// xclip owning the clipboard with the file's text for three transfers, as a
// file manager copied it; true once the clipboard is xclip's (xclip reads
// the whole file before it takes the clipboard).
bool copyWithXclip(const QString& file);

// The process's resident memory (VmRSS) in MB.
double residentMb(qint64 pid);
