#pragma once

#include "store/model/ClipDictionary.h"

#include <QVariant>
#include <QtGlobal>

#include <optional>

// The clip hash: the identity of a clip's content across the store, the clip
// files and the sync records. Values computed earlier are compared with
// fresh ones, so the computation must never change.
class ClipHash {
public:
    // 2166 with no dictionary, 0 for an empty one. Otherwise the data of
    // every key, keys sorted by character code and those beginning with
    // "dyn." skipped, folded in turn into a running value that starts at
    // 2166. The key strings themselves are not hashed.
    static qint64 clipboardHash(const std::optional<ClipDictionary>& dictionary);
    static qint64 clipboardHash(const ClipDictionary& dictionary);

    // One buffer folded into the running value: for every byte, multiply by
    // 16777619 (wrapping at 2^64), then exclusive-or the byte.
    static quint64 hashBuffer(const char* bytes, quint64 length, quint64 initialValue);

    // Whether two numbers are equal as unsigned 64-bit values (5 and 5.0 are).
    static bool compareNumber(const QVariant& a, const QVariant& b);
};
