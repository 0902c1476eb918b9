/*
 * Checks a binary property list by reading its raw bytes, without creating any nodes. run() reads
 * the trailer at the end of the document, proves that the offset table fits, then walks depth
 * first from the top object. For each object it reaches, describeObject() decodes the marker and
 * proves that the payload or the references lie before the offset table; only then are the
 * references followed. Totals for the expanded size pass from children to parents, so a shared
 * object is walked once yet counted at each use. The first problem found ends the walk and is
 * returned as text.
 */
#include "platform/plist/BinaryPlistCheck.h"

#include <QList>

#include <cstring>
#include <limits>

namespace {

// What one parsed object costs libplist besides its payload (node, data
// record and list links), rounded up.
constexpr qint64 kNodeOverhead = 96;
constexpr int kTrailerSize = 32;
constexpr int kHeaderSize = 8;

// The first byte is the most significant: 0x01 0x02 gives 258. Callers pass at most 8 bytes, which
// is what the result can hold.
quint64 readBigEndian(const uchar* bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Saturating addition for the expanded-size bookkeeping.
qint64 addCapped(qint64 a, qint64 b)
{
    // Comparing with max - b keeps the test itself from overflowing; this needs b to be zero or
    // more, as sizes and counts are here.
    const qint64 max = std::numeric_limits<qint64>::max();
    return (a > max - b) ? max : a + b;
}

// What the walk remembers of an object, indexed by its number. The two totals are final only in
// the state Done.
struct ObjectInfo {
    // InProgress means that the object is on the walk's stack, so meeting it again as a child
    // proves a cycle.
    enum State : quint8 { Unvisited, InProgress, Done };
    State state = Unvisited;
    qint64 expandedBytes = 0;
    qint64 expandedObjects = 0;
};

// Made for one run. It keeps a pointer into the document and a reference to the limits, so both
// must outlive it. The trailer's values must be read and checked by run() before objects are
// described or references read.
class Checker {
public:
    Checker(const QByteArray& document, const PropertyListLimits& limits)
        : m_data(reinterpret_cast<const uchar*>(document.constData())), m_size(document.size()),
          m_limits(limits)
    {}

    QString run();

private:
    struct Object {
        int type = 0;          // high nibble of the marker
        // For a dictionary this is the number of entries, half the number of its references.
        quint64 count = 0;     // elements, characters or bytes
        qint64 payloadEnd = 0; // first byte after the object's own bytes
        qint64 refsStart = 0;  // where the references of a container start
        qint64 payloadBytes = 0;
        bool hasNul = false; // a string holding the character U+0000
    };

    QString describeObject(quint64 index, Object* object) const;
    // Keys must be strings, and free of U+0000 (libplist stops with an
    // assertion on such a key).
    static QString checkKey(const Object& key)
    {
        if (key.type != 0x5 && key.type != 0x6)
            return QStringLiteral("a dictionary key is not a string");
        if (key.hasNul)
            return QStringLiteral("a dictionary key contains a NUL character");
        return {};
    }
    // Has no range check of its own: the position must come from a container that describeObject()
    // has accepted and a slot below its child count.
    quint64 referenceAt(qint64 position) const
    {
        return readBigEndian(m_data + position, m_refSize);
    }

    const uchar* m_data;
    qint64 m_size;
    const PropertyListLimits& m_limits;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    qint64 m_offsetTable = 0;
};

// Fills in the object from its marker and returns an empty string, or returns what is wrong. The
// index must be below m_objectCount, since the offset table is read without a further check.
// Children are not looked at, only the room their references take.
QString Checker::describeObject(quint64 index, Object* object) const
{
    const qint64 offset =
        qint64(readBigEndian(m_data + m_offsetTable + qint64(index) * m_offsetSize, m_offsetSize));
    // An 8-byte offset with its top bit set turns negative in the cast and is refused by the lower
    // bound. The upper bound keeps objects out of the offset table and the trailer.
    if (offset < kHeaderSize || offset >= m_offsetTable)
        return QStringLiteral("object %1 lies outside the object area").arg(index);
    const uchar marker = m_data[offset];
    const int type = marker >> 4;
    const int info = marker & 0x0F;
    qint64 position = offset + 1;
    // Tells whether that many bytes fit between the current position and the offset table. It
    // captures position by reference, so it follows when position moves; subtracting instead of
    // adding avoids overflow.
    auto need = [&](qint64 bytes) { return bytes >= 0 && bytes <= m_offsetTable - position; };

    object->type = type;
    switch (type) {
    case 0x0:
        // The marker 0x09 splits into type 0 and info 9, which is true. Other markers of type 0
        // are refused.
        if (info == 0x8 || info == 0x9) { // false, true
            object->payloadEnd = position;
            return {};
        }
        return QStringLiteral("object %1 has the unsupported marker 0x%2")
            .arg(index)
            .arg(marker, 2, 16, QLatin1Char('0'));
    case 0x1: // integer of 2^info bytes
        // An info of 4 is the largest taken, an integer of 16 bytes.
        if (info > 4 || !need(qint64(1) << info))
            return QStringLiteral("integer object %1 is malformed").arg(index);
        object->payloadEnd = position + (qint64(1) << info);
        return {};
    case 0x2: // real of 4 or 8 bytes
        if ((info != 2 && info != 3) || !need(qint64(1) << info))
            return QStringLiteral("real object %1 is malformed").arg(index);
        object->payloadEnd = position + (qint64(1) << info);
        return {};
    case 0x3: // date
        if (info != 3 || !need(8))
            return QStringLiteral("date object %1 is malformed").arg(index);
        object->payloadEnd = position + 8;
        return {};
    case 0x8: // UID of info + 1 bytes
        if (info > 7 || !need(info + 1))
            return QStringLiteral("reference object %1 is malformed").arg(index);
        object->payloadEnd = position + info + 1;
        return {};
    case 0x4:
    case 0x5:
    case 0x6:
    case 0xA:
    case 0xD:
        break;
    default:
        return QStringLiteral("object %1 has the unsupported marker 0x%2")
            .arg(index)
            .arg(marker, 2, 16, QLatin1Char('0'));
    }

    // Objects with a count: the count is the low nibble, or an integer
    // object that follows the marker when the nibble is 0xF.
    quint64 count = quint64(info);
    // For example 0x5F 0x10 0x14 is an ASCII string whose count follows: 0x10 announces an integer
    // of one byte, and 0x14 makes it 20 characters. The text then starts two bytes further on.
    if (info == 0xF) {
        if (!need(1))
            return QStringLiteral("object %1 is truncated").arg(index);
        const uchar countMarker = m_data[position];
        const int countSize = 1 << (countMarker & 0x0F);
        // At most 8 count bytes are taken, so the count fits 64 bits. The 1 in the room asked for
        // is the count's own marker.
        if ((countMarker >> 4) != 0x1 || (countMarker & 0x0F) > 3 || !need(1 + countSize))
            return QStringLiteral("object %1 has a malformed count").arg(index);
        count = readBigEndian(m_data + position + 1, countSize);
        position += 1 + countSize;
    }
    object->count = count;
    // Measured after any separate count, so it is the room left for the payload alone.
    const qint64 available = m_offsetTable - position;
    switch (type) {
    case 0x4: // data
    case 0x5: // ASCII string
        if (count > quint64(available))
            return QStringLiteral("object %1 claims %2 bytes beyond the document's end")
                .arg(index)
                .arg(count);
        object->payloadBytes = qint64(count);
        if (type == 0x5)
            object->hasNul = std::memchr(m_data + position, 0, size_t(count)) != nullptr;
        break;
    case 0x6: // UTF-16 string
        // Dividing the room, not doubling the count, matters: a count of 2^63 doubled would wrap
        // to 0 and pass.
        if (count > quint64(available) / 2)
            return QStringLiteral("object %1 claims %2 characters beyond the document's end")
                .arg(index)
                .arg(count);
        // A UTF-16 unit becomes at most 3 bytes of UTF-8, and a surrogate pair 4 for its two
        // units. Ten units take 20 bytes here and are counted as 30.
        object->payloadBytes = qint64(count) * 3; // as UTF-8
        for (quint64 i = 0; i < count && !object->hasNul; ++i)
            object->hasNul = m_data[position + 2 * i] == 0 && m_data[position + 2 * i + 1] == 0;
        count *= 2;
        break;
    case 0xA: // array of references
        // The division rules out overflow in the multiplication below, as for strings.
        if (count > quint64(available) / quint64(m_refSize))
            return QStringLiteral("array object %1 claims %2 elements beyond the document's end")
                .arg(index)
                .arg(count);
        object->refsStart = position;
        count *= quint64(m_refSize);
        break;
    case 0xD: // dictionary: keys, then values
        if (count > quint64(available) / quint64(2 * m_refSize))
            return QStringLiteral(
                       "dictionary object %1 claims %2 entries beyond the document's end")
                .arg(index)
                .arg(object->count);
        object->refsStart = position;
        // The local count now means bytes; object->count still holds the entries, which the walk
        // needs to tell keys from values.
        count *= quint64(2 * m_refSize);
        break;
    }
    object->payloadEnd = position + qint64(count);
    return {};
}

QString Checker::run()
{
    if (m_size > m_limits.maxInputBytes)
        return QStringLiteral("the document is larger than %1 bytes").arg(m_limits.maxInputBytes);
    // The size is tested first, so that neither the comparison nor the trailer's address reaches
    // outside the data.
    if (m_size < kHeaderSize + kTrailerSize || std::memcmp(m_data, "bplist00", 8) != 0)
        return QStringLiteral("not a binary property list");
    const uchar* trailer = m_data + m_size - kTrailerSize;
    // Within the trailer, bytes 6 and 7 hold the widths of offsets and references; three 8-byte
    // numbers follow.
    m_offsetSize = trailer[6];
    m_refSize = trailer[7];
    m_objectCount = readBigEndian(trailer + 8, 8);
    m_topObject = readBigEndian(trailer + 16, 8);
    const quint64 offsetTable = readBigEndian(trailer + 24, 8);
    // Also keeps the divisions by these widths from dividing by zero.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return QStringLiteral("the trailer has invalid integer sizes");
    if (m_objectCount == 0 || m_topObject >= m_objectCount)
        return QStringLiteral("the trailer names no valid top object");
    // Compared unsigned, before the cast below, so a huge value can't pass as a negative one.
    if (offsetTable < quint64(kHeaderSize) || offsetTable > quint64(m_size - kTrailerSize))
        return QStringLiteral("the offset table lies outside the document");
    m_offsetTable = qint64(offsetTable);
    const quint64 tableRoom = quint64(m_size - kTrailerSize - m_offsetTable);
    // With 100 bytes of room and 2-byte offsets, 50 objects are the most that fit. From here on,
    // any index below m_objectCount has its table entry inside the document.
    if (m_objectCount > tableRoom / quint64(m_offsetSize))
        return QStringLiteral("the trailer claims %1 objects but the offset table is shorter")
            .arg(m_objectCount);
    // One-byte references can name 256 objects. Width 8 is left out because shifting a 64-bit
    // value by 64 is undefined.
    if (m_refSize < 8 && m_objectCount > (quint64(1) << (8 * m_refSize)))
        return QStringLiteral("more objects than references can name");
    // Tested before the list below is allocated, so the trailer can't ask for more memory than the
    // limit allows.
    if (qint64(m_objectCount) > m_limits.maxObjects)
        return QStringLiteral("the document holds more than %1 objects").arg(m_limits.maxObjects);

    // Sized once and not resized again, so references to its elements stay valid while the stack
    // grows.
    QList<ObjectInfo> info;
    info.resize(qsizetype(m_objectCount));

    // Depth-first walk without recursion: the stack holds the objects whose
    // children are still being visited.
    struct Frame {
        quint64 index;
        Object object;
        quint64 nextChild = 0;
        quint64 childCount = 0;
    };
    QList<Frame> stack;
    // Describes an object and puts it on the stack. On an error nothing is put there, and the
    // caller must stop.
    auto push = [&](quint64 index, QString* error) {
        Frame frame{index, {}, 0, 0};
        *error = describeObject(index, &frame.object);
        if (!error->isEmpty())
            return;
        if (frame.object.hasNul && m_limits.refuseNulInStrings) {
            *error = QStringLiteral("string object %1 contains a NUL character").arg(index);
            return;
        }
        // Other types keep a child count of 0, so the loop totals them on its next turn. A UID
        // counts as such a leaf: what it points to is not followed here.
        if (frame.object.type == 0xA)
            frame.childCount = frame.object.count;
        else if (frame.object.type == 0xD)
            frame.childCount = frame.object.count * 2;
        info[qsizetype(index)].state = ObjectInfo::InProgress;
        stack.append(frame);
    };

    QString error;
    push(m_topObject, &error);
    if (!error.isEmpty())
        return error;
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.nextChild < frame.childCount) {
            // Advanced before push(), because appending to the stack may move the frames and leave
            // this reference dangling.
            const quint64 slot = frame.nextChild++;
            const quint64 child = referenceAt(frame.object.refsStart + qint64(slot) * m_refSize);
            if (child >= m_objectCount)
                return QStringLiteral("object %1 refers to object %2, which does not exist")
                    .arg(frame.index)
                    .arg(child);
            // Keys fill the first half of the slots: with 3 entries, slots 0 to 2 are keys and 3
            // to 5 values.
            const bool isKey = frame.object.type == 0xD && slot < frame.object.count;
            ObjectInfo& childInfo = info[qsizetype(child)];
            if (childInfo.state == ObjectInfo::InProgress)
                return QStringLiteral("object %1 contains itself").arg(child);
            if (childInfo.state == ObjectInfo::Unvisited) {
                // The top object is level 1, so with a limit of 8 a ninth level is refused.
                if (stack.size() >= m_limits.maxDepth)
                    return QStringLiteral("nesting deeper than %1 levels").arg(m_limits.maxDepth);
                push(child, &error);
                if (!error.isEmpty())
                    return error;
                if (isKey) {
                    const QString keyProblem = checkKey(stack.last().object);
                    if (!keyProblem.isEmpty())
                        return keyProblem;
                }
                // Goes on with the child, now on top of the stack; the parent resumes at its next
                // slot once the child is done.
                continue;
            }
            // A child seen before: only its use as a key must still be checked.
            if (isKey) {
                Object keyObject;
                // The result can be ignored, since the same object was described without error
                // when it was first visited. It is decoded again because ObjectInfo keeps no type.
                describeObject(child, &keyObject);
                const QString keyProblem = checkKey(keyObject);
                if (!keyProblem.isEmpty())
                    return keyProblem;
            }
            continue;
        }
        // All children done: total up this object and hand it to its parent.
        ObjectInfo& done = info[qsizetype(frame.index)];
        done.expandedBytes =
            addCapped(done.expandedBytes, kNodeOverhead + frame.object.payloadBytes);
        done.expandedObjects = addCapped(done.expandedObjects, 1);
        // Children are all Done here, and one that fills several slots is added for each. An array
        // naming the same 1000-byte ASCII string ten times comes to 96 + 10 * (96 + 1000) = 11056
        // bytes and 11 objects.
        for (quint64 slot = 0; slot < frame.childCount; ++slot) {
            const quint64 child = referenceAt(frame.object.refsStart + qint64(slot) * m_refSize);
            done.expandedBytes =
                addCapped(done.expandedBytes, info[qsizetype(child)].expandedBytes);
            done.expandedObjects =
                addCapped(done.expandedObjects, info[qsizetype(child)].expandedObjects);
        }
        done.state = ObjectInfo::Done;
        // Tested at each object, so the walk stops at the first one that grows too large, before
        // reaching the top.
        if (done.expandedBytes > m_limits.maxExpandedBytes)
            return QStringLiteral("the document expands to more than %1 bytes")
                .arg(m_limits.maxExpandedBytes);
        if (done.expandedObjects > m_limits.maxObjects)
            return QStringLiteral("the document expands to more than %1 objects")
                .arg(m_limits.maxObjects);
        // Last, because frame refers to the element that goes away here.
        stack.removeLast();
    }
    return {};
}

} // namespace

// The checker lives only for this call, so its pointer into the document stays valid throughout.
QString checkBinaryPropertyList(const QByteArray& document, const PropertyListLimits& limits)
{
    return Checker(document, limits).run();
}
