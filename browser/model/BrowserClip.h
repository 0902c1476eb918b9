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
    // The picture of a picture clip (TIFF, PNG, RTFD, PDF), kept encoded.
    std::optional<ClipPicture> picture;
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
