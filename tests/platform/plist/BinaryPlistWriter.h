#pragma once

#include <QByteArray>
#include <QList>

// Builds binary property lists byte by byte, including ones no sane writer
// would make (cycles, dangling references, lying counts), for the reader's
// tests.
class BinaryPlistWriter {
public:
    // Each add* returns the new object's index.
    int addRaw(const QByteArray& bytes);
    int addString(const QByteArray& ascii);
    int addData(const QByteArray& bytes);
    int addInteger(qint64 value);
    int addUid(quint64 value);
    int addArray(const QList<int>& references);
    int addDictionary(const QList<int>& keys, const QList<int>& values);
    // A marker whose length nibble is 0xF followed by an integer count that
    // may claim anything.
    int addWithClaimedCount(uchar typeNibble, quint64 claimedCount, const QByteArray& body);

    QByteArray finish(int topObject, int refSize = 1, int offsetSize = 4) const;

    int refSize = 1;

private:
    QList<QByteArray> m_objects;
};
