/*
 * Decides which clips the menus list and number, from the clip's category, its data and the user's
 * settings per kind.
 */
#include "app/tray/ClipNumbering.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/model/Clip.h"

ShownClipKinds ShownClipKinds::fromSettings(const Settings& settings)
{
    // A setting not written yet has its first value: shown.
    const auto shown = [&](QLatin1StringView key) {
        return !settings.contains(key) || settings.boolForKey(key);
    };
    ShownClipKinds kinds;
    kinds.text = shown(DefaultsKey::ShowTextClip);
    kinds.image = shown(DefaultsKey::ShowImageClip);
    kinds.url = shown(DefaultsKey::ShowURLClip);
    kinds.pdf = shown(DefaultsKey::ShowPDFClip);
    kinds.csv = shown(DefaultsKey::ShowCSVClip);
    return kinds;
}

bool ShownClipKinds::shows(const QString& category) const
{
    if (category == ClipKind::Text)
        return text;
    if (category == ClipKind::Image)
        return image;
    if (category == ClipKind::URL)
        return url;
    if (category == ClipKind::Pdf)
        return pdf;
    if (category == ClipKind::CSV)
        return csv;
    // A category without a switch of its own is not hidden by the settings.
    return true;
}

bool isListableClip(const Clip& clip)
{
    return !clip.category.isEmpty() && clip.category != ClipKind::Unknown &&
           clip.hasDataDictionary();
}

bool isNumberedClip(const Clip& clip, const ShownClipKinds& kinds)
{
    // System clips ignore the kind switches but must still be listable. With images switched off,
    // an ordinary image clip gets no number, while a system image clip with data keeps one.
    return isListableClip(clip) && (clip.isSystemClip || kinds.shows(clip.category));
}
