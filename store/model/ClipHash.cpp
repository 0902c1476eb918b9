/*
 * Folds a clip's data into one 64-bit number and compares such numbers. clipboardHash() passes the
 * running value from entry to entry through hashBuffer(), so the order of entries affects the
 * result.
 */
#include "store/model/ClipHash.h"

namespace {

constexpr quint64 kStartValue = 2166;
constexpr quint64 kPrime = 16777619;

} // namespace

quint64 ClipHash::hashBuffer(const char* bytes, quint64 length, quint64 initialValue)
{
    if (qint64(length) < 1)
        return initialValue;
    quint64 h = initialValue;
    // Read as unsigned: a signed byte of 0x80 or more would be sign-extended and flip the upper
    // bits of the hash. From 2166, the single byte 1 gives 2166 * 16777619 = 36340322754, then
    // 36340322755 after the exclusive-or.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    for (quint64 i = 0; i < length; ++i) {
        h *= kPrime;
        h ^= data[i];
    }
    return h;
}

qint64 ClipHash::clipboardHash(const std::optional<ClipDictionary>& dictionary)
{
    if (!dictionary)
        return qint64(kStartValue);
    return clipboardHash(*dictionary);
}

qint64 ClipHash::clipboardHash(const ClipDictionary& dictionary)
{
    if (dictionary.isEmpty())
        return 0;
    // QMap keeps its keys sorted by UTF-16 code unit, which for the ASCII
    // type identifiers is character-code order (upper case first).
    quint64 h = kStartValue;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        // A dictionary with nothing but "dyn." keys ends at 2166, not at the 0 of an empty one.
        if (it.key().startsWith(QLatin1String("dyn.")))
            continue;
        h = hashBuffer(it.value().constData(), quint64(it.value().size()), h);
    }
    return qint64(h);
}

bool ClipHash::compareNumber(const QVariant& a, const QVariant& b)
{
    // The cast drops a double's fraction, so 5.7 equals 5, where toLongLong() would round it to 6.
    // Negative numbers wrap: -1 becomes 2^64 - 1.
    const auto asUnsigned = [](const QVariant& value) {
        return value.typeId() == QMetaType::Double ? quint64(qint64(value.toDouble()))
                                                   : quint64(value.toLongLong());
    };
    return asUnsigned(a) == asUnsigned(b);
}
