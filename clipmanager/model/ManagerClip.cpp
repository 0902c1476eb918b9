/*
 * Builds the clip manager's records from stored clips and answers later requests for their data.
 * fromClip() picks one of three ways: a title only for a large text, a stored thumbnail for a
 * picture, or the whole archive decoded at once. All three start from fromStoredClip(), which must
 * run first because the later steps read or overwrite the application name, title and category it
 * sets. Records built without their data carry storedData, through which dictionary() and
 * picture() fetch it on request.
 */
#include "clipmanager/model/ManagerClip.h"

#include "clipmanager/model/StoredClipData.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/common/WebURL.h"
#include "menus/records/ClipDisplayContent.h"
#include "menus/records/SvgSource.h"
#include "store/model/Clip.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipOrdering.h"

#include <QFileInfo>
#include <QHashFunctions>

#include <QDebug>

namespace {

// Only null counts as absent; an empty but non-null text stays present.
std::optional<QString> presentUnlessNull(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    return text;
}

// A value comes back in every case: null and empty text both become a present, non-null empty
// string.
std::optional<QString> presentUnlessEmpty(const QString& text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    return text;
}

// The first file URL of the data with the given extension (any extension
// when empty), as its absolute text.
QString firstFileURL(const ClipDictionary& dictionary, QLatin1StringView extension)
{
    const QList<QUrl> urls = Clip::fileURLs(dictionary);
    if (urls.isEmpty())
        return QString();
    const QUrl& first = urls.first();
    // The extension has to be passed in lower case, since only the file's suffix is lowered:
    // "Report.PDF" matches "pdf". The test is made on the first URL alone.
    if (!extension.isEmpty() && QFileInfo(first.path()).suffix().toLower() != extension)
        return QString();
    return first.toString(QUrl::FullyEncoded);
}

} // namespace

std::optional<ManagerClip> ManagerClip::fromClip(const Clip& clip, const QString& clipSetName,
                                                 int loadedCount, const BuildRules& rules)
{
    if (!clip.hasDataDictionary())
        return std::nullopt;
    // Both ways of leaving the data in the store need rules.storedData, as the record could not
    // fetch its data later without it. When it is not set, the archive is decoded below for a clip
    // of any size.
    if (rules.storedData && clip.readsTextLater())
        return fromTextStart(clip, clipSetName, loadedCount, rules);
    // A picture is listed by its thumbnail; its data stays in the store. An
    // SVG clip's text is what its viewer shows: it is read as it is listed.
    const bool byThumbnail =
        rules.storedData && clip.listedByThumbnail() && clip.category != ClipKind::Svg;
    if (byThumbnail) {
        ManagerClip record = fromStoredClip(clip, clipSetName, loadedCount, rules);
        record.clipSize = clip.archiveSize();
        record.storedData = rules.storedData(clip);
        record.loadPicture(clip, rules);
        return record;
    }
    const QByteArray archive = clip.dataDictionary();
    if (archive.isNull())
        return std::nullopt;
    const ClipArchive::Decoded decoded = ClipArchive::unarchive(archive);
    if (!decoded.dictionary) {
        // The clip is left out either way, but only damaged data is logged. The last arg() takes
        // both texts together and fills %2 and %3 in one pass, so a set name that itself contains
        // "%3" is printed unchanged.
        if (decoded.damaged())
            qWarning().noquote() << QStringLiteral("Clip %1 of \"%2\" is left out of the clip "
                                                   "manager: %3")
                                        .arg(clip.id())
                                        .arg(clipSetName, decoded.error);
        return std::nullopt;
    }

    ManagerClip record = fromStoredClip(clip, clipSetName, loadedCount, rules);
    record.clipDict = *decoded.dictionary;
    record.clipSize = archive.size();
    record.loadContent(rules);
    if (rules.withOrderAndViewerLink)
        record.loadViewerLink(clip);
    return record;
}

ManagerClip ManagerClip::fromStoredClip(const Clip& clip, const QString& clipSetName,
                                        int loadedCount, const BuildRules& rules)
{
    ManagerClip record;
    // The uid belongs to this record, not to the stored clip: building the same clip twice gives
    // two uids, and storeId is what ties both to the store.
    record.uid = QUuid::createUuid();
    // Ids count from 0, so the number of clips already loaded is the next free place: with 100
    // loaded, the new record gets "100".
    record.id = QString::number(loadedCount);
    record.clipSetName = clipSetName;
    record.clipTitle = QString(QLatin1String(""));
    record.storeId = clip.id();

    record.hashKey = clip.hashKey;
    record.creationDate = clip.createdDate;
    record.category = presentUnlessNull(clip.category);
    record.appName = presentUnlessNull(clip.appName);
    if (record.appName)
        record.appDisplayName =
            rules.applicationName ? rules.applicationName(*record.appName) : *record.appName;
    // A clip without a valid position date takes its creation date, so it still has a place among
    // the others when sorting by position.
    if (rules.withOrderAndViewerLink)
        record.dragSortOrder = clip.dragSortOrder.isValid() ? clip.dragSortOrder : clip.createdDate;

    record.triggerTitle = presentUnlessEmpty(clip.triggerTitle);
    record.trigger = presentUnlessEmpty(clip.trigger);
    record.triggerStatus = clip.triggerStatus;
    record.triggerSpace = clip.triggerSpace;
    record.triggerFormat = clip.triggerFormat;
    return record;
}

// The record gets a title but neither clipDict nor clipAttr; textReadLater marks that its text is
// still to be read.
ManagerClip ManagerClip::fromTextStart(const Clip& clip, const QString& clipSetName,
                                       int loadedCount, const BuildRules& rules)
{
    ManagerClip record = fromStoredClip(clip, clipSetName, loadedCount, rules);
    record.clipSize = clip.archiveSize();
    record.storedData = rules.storedData(clip);
    record.textReadLater = true;
    // The stored text is the copy's text, or its first 2001 characters.
    record.clipTitle = ClipDisplayContent::textTitle(clip.clipText);
    return record;
}

void ManagerClip::loadPicture(const Clip& clip, const BuildRules& rules)
{
    // A large clip may turn out to show a picture once its data was looked
    // at.
    textReadLater = false;
    // Drops the title a record made by fromTextStart() has from the clip's text.
    clipTitle = QString(QLatin1String(""));
    storedThumbnail = clip.thumbnailImage();
    // Without a thumbnail the size, image type and thumbSource are left as they were.
    if (!clip.hasThumbnail())
        return;
    imgWidth = clip.pictureSize().width();
    imgHeight = clip.pictureSize().height();
    ClipDisplayContent content;
    content.source = ClipDisplayContent::pictureSource(clip.pictureType());
    describePicture(content, clip.pictureAddress(), rules);
    thumbSource = ClipPicture::read(storedThumbnail, QString());
}

// Shared by loadPicture() and loadContent(). Only TIFF and PNG sources turn the category into
// Image and can take an address; for other sources just the title and image type are set. The
// address is kept only when the clip has an application name, the browser check is supplied and
// accepts it, and the text is a web URL.
void ManagerClip::describePicture(const ClipDisplayContent& content, const QString& address,
                                  const BuildRules& rules)
{
    clipTitle = QString(QLatin1String(""));
    imgType = content.imageType();
    using Source = ClipDisplayContent::Source;
    if (content.source != Source::tiff && content.source != Source::png)
        return;
    category = QString(ClipKind::Image);
    // The address of a bitmap copied from a web browser.
    if (!address.isEmpty() && appName && rules.isWebBrowser && rules.isWebBrowser(*appName) &&
        isWebURL(address))
        clipURL = address;
}

std::optional<ClipDictionary> ManagerClip::dictionary() const
{
    // Without storedData there is nowhere to read from, so clipDict is returned even when it is
    // empty. Data fetched through storedData is not kept in the record, so a caller needing it
    // repeatedly should hold on to the result.
    if (clipDict || !storedData)
        return clipDict;
    return storedData->dictionary();
}

std::optional<ClipPicture> ManagerClip::picture() const
{
    if (mainImage || !storedData)
        return mainImage;
    const std::optional<ClipDictionary> data = storedData->dictionary();
    // Rendered anew on each call, as mainImage is not filled in here. None is returned when the
    // data cannot be had.
    return data ? ClipPicture::render(*data) : std::nullopt;
}

// A record with no stored clip behind it: neither clipDict nor storedData is set, so there is no
// data to fetch.
ManagerClip ManagerClip::sampleClip()
{
    ManagerClip clip;
    clip.uid = QUuid::createUuid();
    clip.id = QStringLiteral("0");
    clip.clipSetName = QString(QLatin1String(""));
    clip.clipTitle = QStringLiteral("Sample Clip");
    clip.trigger = QString(QLatin1String(""));
    clip.triggerTitle = QString(QLatin1String(""));
    clip.triggerSpace = true;
    return clip;
}

void ManagerClip::loadContent(const BuildRules& rules)
{
    if (!clipDict)
        return;
    const ClipDisplayContent content =
        ClipDisplayContent::derive(*clipDict, rules.showPasswordClip);
    using Source = ClipDisplayContent::Source;
    if (content.isPicture()) {
        mainImage = ClipPicture::render(*clipDict);
        // A picture that cannot be rendered gets no size, yet it is still described as a picture
        // below.
        if (mainImage) {
            imgWidth = mainImage->size().width();
            imgHeight = mainImage->size().height();
        }
        // The same picture as mainImage, read from the representation that
        // decodes at the thumbnail's size when there is one.
        thumbSource =
            mainImage ? mainImage : ClipPicture::read(content.pictureData, content.pictureType());
        const QByteArray* url = dictionaryEntry(*clipDict, ClipboardType::URL);
        // A missing URL entry, or one that utf8Text() cannot read, becomes an empty address, which
        // describePicture() takes as none.
        describePicture(content, url ? utf8Text(*url).value_or(QString()) : QString(), rules);
        return;
    }
    // The record keeps the empty title from fromStoredClip() and has no clipAttr.
    if (content.source == Source::none)
        return;
    clipTitle = content.title;
    clipAttr = content.text;
}

void ManagerClip::loadViewerLink(const Clip& clip)
{
    if (!clipDict)
        return;
    // The kind comes from the stored clip, not from this record, whose category describePicture()
    // may already have changed to Image.
    const QString link = viewerLinkOf(*clipDict, clip.category);
    if (!link.isEmpty())
        svgStrURL = link;
}

QString ManagerClip::viewerLinkOf(const ClipDictionary& dictionary, const QString& kind)
{
    // SVG data and copied SVG markup are shown as they are.
    if (kind == ClipKind::Svg)
        return svgSourceOf(dictionary);
    if (kind == ClipKind::Pdf)
        return firstFileURL(dictionary, QLatin1StringView("pdf"));
    if (kind == ClipKind::CSV)
        return firstFileURL(dictionary, QLatin1StringView("csv"));
    return QString();
}

bool ManagerClip::alphabeticalOrder(const ManagerClip& a, const ManagerClip& b)
{
    if (!a.clipTitle)
        return false;
    // Both dates are left empty so that titles alone decide; clips with equal titles keep their
    // order through the stable sort in sortClips().
    return comesBeforeAlphabetically(ClipSortKey{*a.clipTitle, QDateTime()},
                                     ClipSortKey{b.clipTitle.value_or(QString()), QDateTime()});
}

bool ManagerClip::operator==(const ManagerClip& other) const
{
    // The uid and id come first, so different records are usually told apart before any data or
    // picture is compared. Two records built from the same stored clip are unequal because their
    // uids differ. A field left out here would let a change to it pass as no change.
    return uid == other.uid && id == other.id && clipSetName == other.clipSetName &&
           clipTitle == other.clipTitle && clipDict == other.clipDict &&
           category == other.category && creationDate == other.creationDate &&
           mainImage == other.mainImage && thumbImage == other.thumbImage &&
           appName == other.appName && appDisplayName == other.appDisplayName &&
           clipAttr == other.clipAttr && hashKey == other.hashKey && clipSize == other.clipSize &&
           trigger == other.trigger && triggerTitle == other.triggerTitle &&
           triggerStatus == other.triggerStatus && triggerFormat == other.triggerFormat &&
           triggerSpace == other.triggerSpace && imgType == other.imgType &&
           imgWidth == other.imgWidth && imgHeight == other.imgHeight &&
           dragSortOrder == other.dragSortOrder && clipURL == other.clipURL &&
           svgStrURL == other.svgStrURL && storeId == other.storeId &&
           thumbSource == other.thumbSource && storedData == other.storedData &&
           storedThumbnail == other.storedThumbnail && textReadLater == other.textReadLater;
}

size_t qHash(const ManagerClip& clip, size_t seed)
{
    // Equal records share their uid and id, so these two decide.
    return qHashMulti(seed, clip.uid, clip.id);
}
