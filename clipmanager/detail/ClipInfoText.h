#pragma once

#include "clipmanager/model/ManagerClip.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of the clip-information badge: the info line (source
// application, kind, size and date of the clip), the picture lines of an
// image clip, and what a tap on the badge copies.
namespace ClipInfoText {

// "1023 Bytes", "1.50 KB", "1.00 MB", "1.00 GB" (two decimals, binary units).
QString clipSizeText(qint64 size);
// "MM/dd/yy,hh:mm a" in the user's locale and time zone; now when the date
// is not valid.
QString clipDateText(const QDateTime& date);
// "<application> <KIND> <size> - <date>" of the clip (the parts of no clip
// empty, its size 0 and its date now).
QString infoLine(const std::optional<ManagerClip>& clip);

// Whether the clip shows the picture variant of the badge (kind "Image").
bool isImageVariant(const std::optional<ManagerClip>& clip);
// The lines of the badge: the info line; for the picture variant also
// "Resolution: <w> x <h>  Type: <type>" and the picture's web address.
QStringList badgeLines(const std::optional<ManagerClip>& clip);
// What a tap copies: the info line, and for the picture variant with a web
// address a line break and the address.
QString copiedText(const std::optional<ManagerClip>& clip);

} // namespace ClipInfoText
