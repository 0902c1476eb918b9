/*
 * Finds clip constants by their raw text and assembles keys, titles and web addresses at run time.
 */
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "foundation/vocabulary/WebLinks.h"

std::optional<ClipConstant> clipConstantFromRawValue(QStringView text)
{
    // The index found becomes the enumerator's value, so the table must keep the enum's order.
    for (std::size_t i = 0; i < kClipConstantRawValues.size(); ++i) {
        if (text == kClipConstantRawValues[i])
            return static_cast<ClipConstant>(i);
    }
    return std::nullopt;
}

QString imageSizeNoticeKey(QStringView shortVersion)
{
    return QStringLiteral("Tessarine-") + shortVersion.toString();
}

QString MenuTitle::emoji()
{
    return QString::fromUtf8("\xF0\x9F\x99\x82 Emoji...");
}

// Plain joining adds no slash, so the path must begin with its own.
QUrl WebLink::url(QLatin1StringView path, QLatin1StringView host)
{
    return QUrl(QString(host) + QString(path));
}

QUrl WebLink::manualSectionUrl(QLatin1StringView anchor, QLatin1StringView host)
{
    return QUrl(QString(host) + QString(ManualPage) + QString(anchor));
}
