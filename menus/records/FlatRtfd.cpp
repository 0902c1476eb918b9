/*
 * Finds the first picture in a flattened RTFD by walking its tables: a header of four numbers, the
 * entry names, the entry sizes, then the entries' data in the same order. firstPictureAt() reads
 * these through Reader, skips the document's own entries, goes into nested RTFD and searches other
 * attachments for a known picture signature. Data that runs short ends the search with no picture,
 * though one found before that point has already been returned.
 */
#include "menus/records/FlatRtfd.h"

#include <QList>
#include <QString>
#include <QtEndian>

namespace {

// The outermost folder has depth 0, so five levels are read and a sixth is refused.
constexpr int kMaxDepth = 4;
constexpr quint32 kMaxEntries = 10000;

// A little-endian reader over the data that refuses to read past its end.
class Reader {
public:
    // Keeps a reference, so the data has to outlive the reader.
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool u32(quint32& value)
    {
        if (m_data.size() - m_at < 4)
            return false;
        value = qFromLittleEndian<quint32>(m_data.constData() + m_at);
        m_at += 4;
        return true;
    }
    bool bytes(quint32 count, QByteArray& out)
    {
        // m_at moves only after a check, so the difference is never negative and the cast keeps
        // its value. Comparing the remaining length also avoids adding a large count to the
        // position.
        if (quint64(m_data.size() - m_at) < count)
            return false;
        out = m_data.mid(m_at, qsizetype(count));
        m_at += qsizetype(count);
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_at = 0;
};

// The offset of the first picture signature in the data, with its kind.
std::optional<FlatRtfd::Picture> pictureFrom(const QByteArray& data, qsizetype from)
{
    struct Signature {
        QByteArray bytes;
        bool pdf;
    };
    static const QList<Signature> signatures{
        {QByteArray("\x89PNG\r\n\x1a\n", 8), false},
        {QByteArray("\xff\xd8\xff", 3), false},
        {QByteArray("II*\0", 4), false},
        {QByteArray("MM\0*", 4), false},
        {QByteArray("GIF8", 4), false},
        {QByteArray("%PDF-", 5), true},
    };
    qsizetype best = -1;
    bool bestIsPdf = false;
    for (const Signature& signature : signatures) {
        const qsizetype at = data.indexOf(signature.bytes, from);
        // The earliest position wins, not the first signature in the list: with "%PDF-" at 3 and a
        // PNG at 40, the PDF is taken. The result runs from there to the end of the data.
        if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            bestIsPdf = signature.pdf;
        }
    }
    if (best < 0)
        return std::nullopt;
    return FlatRtfd::Picture{data.mid(best), bestIsPdf};
}

bool isSpecialName(const QByteArray& name)
{
    return name.startsWith("__@") && name.endsWith("@__");
}

bool isRtfName(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower.endsWith(".rtf") || lower == "txt.rtf";
}

std::optional<FlatRtfd::Picture> firstPictureAt(const QByteArray& rtfd, int depth)
{
    if (depth > kMaxDepth || !rtfd.startsWith("rtfd"))
        return std::nullopt;
    Reader reader(rtfd);
    quint32 magic = 0, zero = 0, version = 0, count = 0;
    // The first number is the "rtfd" mark checked above, read again only to move past it. A count
    // of 10000 passes, 10001 does not.
    if (!reader.u32(magic) || !reader.u32(zero) || !reader.u32(version) || !reader.u32(count) ||
        count > kMaxEntries)
        return std::nullopt;
    QList<QByteArray> names;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        QByteArray name;
        if (!reader.u32(length) || !reader.bytes(length, name))
            return std::nullopt;
        names << name;
    }
    QList<quint32> sizes;
    for (quint32 i = 0; i < count; ++i) {
        quint32 size = 0;
        if (!reader.u32(size))
            return std::nullopt;
        sizes << size;
    }
    // Data blocks carry no offsets, so each is read even when its entry is then skipped; otherwise
    // the next entry would start at the wrong place.
    for (quint32 i = 0; i < count; ++i) {
        QByteArray data;
        if (!reader.bytes(sizes[qsizetype(i)], data))
            return std::nullopt;
        const QByteArray& name = names[qsizetype(i)];
        if (isSpecialName(name) || isRtfName(name))
            continue;
        if (data.startsWith("rtfd")) {
            if (std::optional<FlatRtfd::Picture> nested = firstPictureAt(data, depth + 1))
                return nested;
            // A nested folder without a picture is left at that: its raw bytes are not searched
            // for signatures.
            continue;
        }
        // An attachment's bytes may sit behind a small header of their own.
        if (std::optional<FlatRtfd::Picture> picture = pictureFrom(data, 0))
            return picture;
    }
    return std::nullopt;
}

} // namespace

std::optional<FlatRtfd::Picture> FlatRtfd::firstPicture(const QByteArray& rtfd)
{
    return firstPictureAt(rtfd, 0);
}
