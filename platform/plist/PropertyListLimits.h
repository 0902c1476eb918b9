#pragma once

#include <QtGlobal>

// Bounds for reading property lists that come from outside (clip files,
// archives synchronised from other machines, dropped folders). A document
// outside them is refused before it is parsed, so hostile input can neither
// exhaust the stack nor make the reader allocate more than a small multiple of
// its own size.
struct PropertyListLimits {
    // Largest document accepted, in bytes.
    qint64 maxInputBytes = qint64(1) << 30;
    // Deepest nesting of arrays and dictionaries.
    int maxDepth = 64;
    // Most objects (every value, key and container counts) in the document.
    qint64 maxObjects = 4'000'000;
    // Most bytes the parsed tree may hold (strings, data and per-object
    // overhead), counting every reference to a shared object again.
    qint64 maxExpandedBytes = qint64(2) << 30;
    // Refuse strings holding U+0000 anywhere (libplist would cut them short
    // or keep them, depending on the encoding). Keys are always checked.
    bool refuseNulInStrings = false;
};
