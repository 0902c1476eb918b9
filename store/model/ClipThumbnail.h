#pragma once

#include "store/model/ClipDictionary.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

// The small picture of what a picture clip shows, made once from its data
// (when it is captured, off the GUI thread) and kept beside it in the store.
// Rows, boxes and previews draw it, so listing clips never reads or decodes a
// whole picture; the whole picture is read only where it is shown whole or
// pasted. It also tells the whole picture's size and the representation it
// shows, which are read with the clip.
struct ClipThumbnail {
    // The longest side of the image; a smaller picture keeps its size.
    static constexpr int kSide = 512;

    // The encoded image (PNG, or JPEG for an opaque picture); empty when the
    // clip shows no picture of its own (text, a masked password, data that
    // does not decode).
    QByteArray image;
    // The whole picture's size, in points.
    QSize pictureSize;
    // The pasteboard type of the representation the picture is read from
    // ("public.png", "public.tiff", "com.adobe.pdf", "com.apple.flat-rtfd",
    // "public.svg-image", ...).
    QString pictureType;
    // The web address a bitmap was copied with ("public.url"), as text; empty
    // when there was none. The clip manager tells it for a picture copied
    // from a web browser.
    QString address;

    bool showsPicture() const { return !image.isEmpty(); }
    bool operator==(const ClipThumbnail& other) const = default;
};

// Makes the thumbnail of a clip from its data dictionary; any thread.
using ClipThumbnailMaker = std::function<ClipThumbnail(const ClipDictionary&)>;
