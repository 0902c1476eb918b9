#pragma once

#include "platform/plist/KeyedArchive.h"

#include <QLatin1StringView>

// The clip data dictionary: pasteboard type identifier ("public.utf8-plain-text",
// "public.png", a private type of another program, a marker type) to the raw
// bytes of that representation, at most one entry per type, in key order.
using ClipDictionary = KeyedArchive::DataDictionary;

// The bytes of a type's entry; null when the dictionary has none.
inline const QByteArray* dictionaryEntry(const ClipDictionary& dictionary, QLatin1StringView type)
{
    const auto it = dictionary.constFind(QString(type));
    return it == dictionary.cend() ? nullptr : &it.value();
}
