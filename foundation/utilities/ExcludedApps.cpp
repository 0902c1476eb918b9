/*
 * Compares application names with the list in the settings and measures the images of a clip. The
 * check of the frontmost application only fetches the name and leaves the comparison to the name
 * check, which reads the setting on each call, so an edited list counts at once. The dictionary
 * form of the measurement reduces the data to byte counts for the form that works on sizes alone.
 */
#include "foundation/utilities/ExcludedApps.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"

#include <QVariant>

#include <algorithm>

namespace {

// Both the cap and the answer for a clip without images, so a result of 200.0 can mean either.
constexpr double kLargestImageMB = 200.0;

bool isImageType(const QString& type)
{
    static const QStringList imageTypes = {
        ClipboardType::PDF,
        ClipboardType::PNG,
        ClipboardType::RTFD,
        ClipboardType::TIFF,
        QStringLiteral("public.jpeg"),
        QStringLiteral("com.compuserve.gif"),
        QStringLiteral("com.microsoft.bmp"),
        QStringLiteral("org.webmproject.webp"),
        QStringLiteral("public.heic"),
        QStringLiteral("public.heif"),
        QStringLiteral("com.microsoft.ico"),
        ClipboardType::Svg,
        QStringLiteral("public.image"),
    };
    return imageTypes.contains(type) || type.startsWith(u"image/");
}

} // namespace

bool isAppNameExcluded(const QString& name, const Settings& settings)
{
    // An application without a name is not excluded, even if the list holds an empty string.
    if (name.isEmpty())
        return false;
    const QVariant stored = settings.object(DefaultsKey::ExcludedAppsList);
    if (!stored.isValid() || stored.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList entries = stored.toList();
    return std::any_of(entries.begin(), entries.end(), [&](const QVariant& entry) {
        return entry.typeId() == QMetaType::QString && canonicallyEqual(entry.toString(), name);
    });
}

bool isFrontmostAppExcluded(const DesktopApplications& desktopApps, const Settings& settings)
{
    const std::optional<RunningApplication> front = desktopApps.frontmostApplication();
    if (!front)
        return false;
    return isAppNameExcluded(front->application.name, settings);
}

double clipImageSizeMB(const QMap<QString, QByteArray>& clipDictionary)
{
    QMap<QString, qint64> sizes;
    for (auto it = clipDictionary.cbegin(); it != clipDictionary.cend(); ++it)
        sizes.insert(it.key(), it.value().size());
    return clipImageSizeMBOfTypes(sizes);
}

double clipImageSizeMBOfTypes(const QMap<QString, qint64>& typeSizes)
{
    // Starting from the cap covers the case without images: a 3 MiB PNG beside a 1 MiB JPEG gives
    // 1.0.
    double smallest = kLargestImageMB;
    for (auto it = typeSizes.cbegin(); it != typeSizes.cend(); ++it) {
        if (!isImageType(it.key()))
            continue;
        smallest = std::min(smallest, double(it.value()) / 1024 / 1024);
    }
    return smallest;
}
