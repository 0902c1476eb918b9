#pragma once

#include <QMap>
#include <QString>

class Settings;
class DesktopApplications;

// Whether the application in front is one the user excluded: its name (the
// desktop-entry id without ".desktop", else its window class) equals an entry
// of the "ExcludedAppsList" setting, compared case-sensitively with
// canonically equivalent Unicode strings equal. False with no frontmost
// application, without the setting, or when the setting holds no strings.
// Asked afresh every time.
bool isFrontmostAppExcluded(const DesktopApplications& desktopApps, const Settings& settings);

// Whether the name is one of the entries (the same comparison).
bool isAppNameExcluded(const QString& name, const Settings& settings);

// The size in mebibytes of the smallest image representation of a clip data
// dictionary, at most 200.0: PDF, PNG, RTFD and TIFF, and also every other
// image type (JPEG, GIF, BMP, WebP, HEIC, SVG, and X11 "image/..." targets),
// so a clip held only as JPEG is measured by its real size. 200.0 when the
// clip has no image representation.
double clipImageSizeMB(const QMap<QString, QByteArray>& clipDictionary);
// The same from the byte size of each of the clip's types.
double clipImageSizeMBOfTypes(const QMap<QString, qint64>& typeSizes);
