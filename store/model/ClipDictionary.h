#pragma once

#include "platform/plist/KeyedArchive.h"

// The clip data dictionary: pasteboard type identifier ("public.utf8-plain-text",
// "public.png", a private type of another program, a marker type) to the raw
// bytes of that representation, at most one entry per type, in key order.
using ClipDictionary = KeyedArchive::DataDictionary;
