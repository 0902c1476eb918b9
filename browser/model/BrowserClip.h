#pragma once

#include "foundation/vocabulary/ClipConstant.h"
#include "menus/records/AttributedText.h"
#include "menus/records/ClipPicture.h"
#include "store/model/Clip.h"
#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One clip of the clip browser: the browser's own copy of a stored clip,
// made at each load of its model. The clip's data and what its box shows
// (title, text, picture) are read when its clip set is first shown
// (loadContent()); the picture is decoded later, off the GUI thread, when its
// box is painted.
struct BrowserClip {
    QUuid uid = QUuid::createUuid();
    QString id; // the decimal text of counter
    std::optional<QString> clipSetName;
    QString clipTitle;
    std::optional<ClipDictionary> clipDict;
    std::optional<QString> category;
    QDateTime creationDate;
    std::optional<AttributedText> clipAttr;
    // The picture of a picture clip (TIFF, PNG, RTFD, PDF), kept encoded:
    // its thumbnail when the clip is listed by it (byThumbnail).
    std::optional<ClipPicture> picture;
    // The clip is listed by its thumbnail: clipDict stays unset and its data
    // is read from the store when it is needed (dictionary()).
    bool byThumbnail = false;
    // A text too large to read where its box is made
    // (Clip::readsTextLater()): its box shows the start of its stored text,
    // clipDict and clipAttr stay unset, and its data is read from the store
    // when an action needs it (dictionary()).
    bool textReadLater = false;
    std::optional<QString> appName;
    std::optional<qint64> hashKey;
    qint64 counter = 0;
    bool isHighlightedClip = false;
    QString trigger;
    QString triggerTitle;
    // The source application's path, or kAppHeadingIcon: the program's own.
    QString appURL;

    // The stored clip it came from: its data is read from there once.
    Clip source;
    bool contentLoaded = false;

    static constexpr QLatin1StringView kAppHeadingIcon{"AppHeadingIcon"};

    // Reads the clip's data dictionary from the store (once) and derives
    // the title, text and picture by the rules every clip list shares.
    void loadContent(bool showPasswordClip);
    // The same on a dictionary already at hand.
    void deriveContent(const ClipDictionary& dictionary, bool showPasswordClip);
    // The clip's data: clipDict, else read now from the store.
    std::optional<ClipDictionary> dictionary() const;
    // The clip's whole picture: picture, else the one of its data.
    std::optional<ClipPicture> wholePicture() const;
    // The whole picture's size (as the store knows it for a thumbnail).
    QSize pictureSize() const;

    // The clip's kind as its box's header shows it.
    QString kindLabel() const;
    bool isImage() const { return category && *category == QLatin1String("Image"); }
    bool isHistory() const { return clipSetName && *clipSetName == ClipSetName::History; }
};

// One clip set of the clip browser, its clips newest first.
struct BrowserClipSet {
    QUuid id = QUuid::createUuid();
    QDateTime createdDate;
    QString clipSetName;
    QList<BrowserClip> clipList;
    bool contentLoaded = false;
};
