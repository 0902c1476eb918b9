#include "browser/model/BrowserClip.h"

#include "menus/records/ClipDisplayContent.h"

void BrowserClip::loadContent(bool showPasswordClip)
{
    if (contentLoaded)
        return;
    contentLoaded = true;
    if (!source.hasDataDictionary())
        return;
    if (source.readsTextLater()) {
        textReadLater = true;
        clipTitle = ClipDisplayContent::textTitle(source.clipText);
        return;
    }
    // A picture's box shows its thumbnail; its data stays in the store.
    if (source.listedByThumbnail()) {
        byThumbnail = true;
        clipTitle.clear();
        const QByteArray thumbnail = source.thumbnailImage();
        if (!thumbnail.isEmpty())
            picture = ClipPicture::read(thumbnail, QString());
        return;
    }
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

std::optional<ClipDictionary> BrowserClip::dictionary() const
{
    if (clipDict || !(byThumbnail || textReadLater) || !source.hasDataDictionary())
        return clipDict;
    // Read through a copy: the box's clip does not hold on to the data.
    const Clip reading = source;
    ClipDictionary read = reading.clipDictionary();
    if (read.isEmpty())
        return std::nullopt;
    return read;
}

std::optional<ClipPicture> BrowserClip::wholePicture() const
{
    if (!byThumbnail)
        return picture;
    const std::optional<ClipDictionary> data = dictionary();
    return data ? ClipPicture::render(*data) : std::nullopt;
}

QSize BrowserClip::pictureSize() const
{
    if (byThumbnail)
        return source.pictureSize();
    return picture ? picture->size() : QSize();
}

QString BrowserClip::kindLabel() const
{
    return category && !category->isEmpty() ? *category : QStringLiteral("TEXT");
}
