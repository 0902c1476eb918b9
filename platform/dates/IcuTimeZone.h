#pragma once

// Internal to the date helpers: our time zones as ICU's.

#include <QTimeZone>

#include <unicode/timezone.h>

#include <memory>

// ICU's zone of the same id; a zone ICU does not know becomes a fixed offset
// of the same size, an invalid one the system's zone.
std::unique_ptr<icu::TimeZone> icuTimeZone(const QTimeZone& zone);
