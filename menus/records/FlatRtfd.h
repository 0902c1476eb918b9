#pragma once

#include <QByteArray>

#include <optional>

// Flattened RTFD ("com.apple.flat-rtfd"): a serialized folder holding the
// document's RTF and its attachments. The reader looks for the first picture
// (a bitmap or a PDF) among the attachments. The data comes from other
// programs: every length is checked against the data, nesting is bounded,
// and nothing is written anywhere.
namespace FlatRtfd {

struct Picture {
    QByteArray data;
    bool isPdf = false;
};

// The first attached picture; none when the data is no flattened RTFD or
// holds no picture.
std::optional<Picture> firstPicture(const QByteArray& rtfd);

} // namespace FlatRtfd
