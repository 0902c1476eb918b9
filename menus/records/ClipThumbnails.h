#pragma once

#include "store/model/ClipDictionary.h"
#include "store/model/ClipThumbnail.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// Making and drawing the thumbnails of clips' pictures (ClipThumbnail). Any
// thread.
namespace ClipThumbnails {

// The thumbnail of the picture the clip shows by the rules every clip list
// shares (ClipDisplayContent, a concealed clip masked): the picture fitted
// into ClipThumbnail::kSide, encoded as JPEG when it is opaque and as PNG
// otherwise, with the whole picture's size and type. Without a picture (or
// one that does not decode) the thumbnail says the clip shows none. This is
// where a whole picture is decoded to be listed, once per clip.
ClipThumbnail make(const ClipDictionary& dictionary);

// The thumbnail drawn at exactly that size (its shape not kept); null when it
// does not decode.
QImage scaled(const QByteArray& thumbnail, const QSize& size);
// The thumbnail as it is.
QImage image(const QByteArray& thumbnail);

} // namespace ClipThumbnails
