#include "browser/model/BrowserClip.h"

#include "menus/records/ClipDisplayContent.h"

void BrowserClip::loadContent(bool showPasswordClip)
{
    if (contentLoaded)
        return;
    contentLoaded = true;
    if (!source.hasDataDictionary())
        return;
    ClipDictionary dictionary = source.clipDictionary();
    // An archive that no longer reads leaves the clip without data: its box
    // shows nothing and a click pastes nothing.
    if (dictionary.isEmpty())
        return;
    deriveContent(dictionary, showPasswordClip);
}

void BrowserClip::deriveContent(const ClipDictionary& dictionary, bool showPasswordClip)
{
    contentLoaded = true;
    clipDict = dictionary;
    const ClipDisplayContent content = ClipDisplayContent::derive(dictionary, showPasswordClip);
    clipTitle = content.title.value_or(QString());
    clipAttr = content.text;
    if (content.isPicture())
        picture = ClipPicture::render(dictionary);
}

QString BrowserClip::kindLabel() const
{
    return category && !category->isEmpty() ? *category : QStringLiteral("TEXT");
}
