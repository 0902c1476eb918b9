#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// SVG from a clip is outside input. Before it is drawn it is rewritten so
// that drawing it runs nothing and reaches nothing outside the document:
// scripts, foreign objects, style sheets and processing instructions, entity
// and DOCTYPE declarations, event-handler attributes and every reference that
// is not a fragment of the document itself ("#id") or inline data (an
// embedded "data:image/..." picture) are dropped. Text content is copied as
// text, never as markup.
namespace SafeSvg {

// The largest SVG document accepted, in bytes.
inline constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;

// The rewritten document; empty when the input is not well-formed XML, has
// no <svg> root or is larger than kMaxBytes.
QByteArray sanitized(const QByteArray& svg);

// The document drawn into a transparent picture of the given size, keeping
// its shape and centred; null when it can't be read. Any thread.
QImage render(const QByteArray& svg, QSize size);

} // namespace SafeSvg
