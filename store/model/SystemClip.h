#pragma once

#include "store/model/ClipData.h"

#include <QString>

// A text clip this program makes itself (a recognised screen text, a shared
// link), new in History: its text as the only representation and as the
// clip's text, dated now.
ClipData newHistoryTextClip(const QString& text, const QString& kind);
