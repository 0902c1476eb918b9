/*
 * Builds binary property lists byte by byte. The add methods append one encoded object and return
 * its index, which arrays and dictionaries then use as a reference; finish() joins the objects and
 * adds the offset table and trailer. Counts, references and sizes are not checked, so malformed
 * documents can be made too.
 */
#include "BinaryPlistWriter.h"

namespace {

// Fills from the last byte backwards. High bytes that do not fit are dropped: 0x1234 in one byte
// gives 0x34.
QByteArray bigEndian(quint64 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i) {
        bytes[i] = char(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

QByteArray marker(uchar type, quint64 count)
{
    // The low four bits hold counts up to 14; 15 says that an integer object with the count
    // follows. A string of 20 bytes starts 0x5F 0x13, then eight bytes ending in 0x14.
    if (count < 15)
        return QByteArray(1, char((type << 4) | count));
    QByteArray bytes(1, char((type << 4) | 0xF));
    bytes += char(0x13);
    bytes += bigEndian(count, 8);
    return bytes;
}

} // namespace

int BinaryPlistWriter::addRaw(const QByteArray& bytes)
{
    m_objects.append(bytes);
    return int(m_objects.size() - 1);
}

int BinaryPlistWriter::addString(const QByteArray& ascii)
{
    return addRaw(marker(0x5, quint64(ascii.size())) + ascii);
}

int BinaryPlistWriter::addData(const QByteArray& bytes)
{
    return addRaw(marker(0x4, quint64(bytes.size())) + bytes);
}

int BinaryPlistWriter::addInteger(qint64 value)
{
    return addRaw(QByteArray(1, char(0x13)) + bigEndian(quint64(value), 8));
}

int BinaryPlistWriter::addUid(quint64 value)
{
    // For a UID the low bits hold the byte count less one, so 7 means eight bytes.
    return addRaw(QByteArray(1, char(0x87)) + bigEndian(value, 8));
}

int BinaryPlistWriter::addArray(const QList<int>& references)
{
    QByteArray bytes = marker(0xA, quint64(references.size()));
    for (int reference : references)
        bytes += bigEndian(quint64(reference), refSize);
    return addRaw(bytes);
}

int BinaryPlistWriter::addDictionary(const QList<int>& keys, const QList<int>& values)
{
    // The count comes from the keys alone, so both lists must be equally long. All key references
    // come before the values.
    QByteArray bytes = marker(0xD, quint64(keys.size()));
    for (int reference : keys)
        bytes += bigEndian(quint64(reference), refSize);
    for (int reference : values)
        bytes += bigEndian(quint64(reference), refSize);
    return addRaw(bytes);
}

int BinaryPlistWriter::addWithClaimedCount(uchar typeNibble, quint64 claimedCount,
                                           const QByteArray& body)
{
    // Uses the long form even for small counts, and the claim need not match the body.
    QByteArray bytes(1, char((typeNibble << 4) | 0xF));
    bytes += char(0x13);
    bytes += bigEndian(claimedCount, 8);
    return addRaw(bytes + body);
}

QByteArray BinaryPlistWriter::finish(int topObject, int refSizeInTrailer, int offsetSize) const
{
    QByteArray document("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : m_objects) {
        // Offsets count from the start of the document, so the first object is at 8, after the
        // header.
        offsets.append(quint64(document.size()));
        document += object;
    }
    const quint64 tableOffset = quint64(document.size());
    for (quint64 offset : offsets)
        document += bigEndian(offset, offsetSize);
    // The trailer is 32 bytes: six zeros, two sizes and three 8-byte numbers.
    document += QByteArray(6, '\0');
    document += char(offsetSize);
    document += char(refSizeInTrailer);
    document += bigEndian(quint64(m_objects.size()), 8);
    document += bigEndian(quint64(topObject), 8);
    document += bigEndian(tableOffset, 8);
    return document;
}
