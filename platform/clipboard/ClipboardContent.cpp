/*
 * Keeps a copy's formats in a short list searched from the front. Reads, replacements and removals
 * all go through one lookup, and setData() is the only way to add a type, which keeps each type
 * unique. Text is stored as UTF-8 bytes and checked again when read as a string.
 */
#include "platform/clipboard/ClipboardContent.h"

#include "platform/clipboard/ClipboardTypeIds.h"

#include <QStringDecoder>

QStringList ClipboardContent::types() const
{
    QStringList types;
    types.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        types.append(entry.first);
    return types;
}

bool ClipboardContent::hasType(const QString& type) const
{
    return indexOf(type) >= 0;
}

std::optional<QByteArray> ClipboardContent::data(const QString& type) const
{
    const qsizetype index = indexOf(type);
    if (index < 0)
        return std::nullopt;
    return m_entries.at(index).second;
}

std::optional<QString> ClipboardContent::string(const QString& type) const
{
    const std::optional<QByteArray> bytes = data(type);
    // Checked first because fromUtf8() would silently put replacement characters where bytes are
    // malformed.
    if (!bytes || !isValidUtf8(*bytes))
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

qint64 ClipboardContent::byteCount() const
{
    qint64 total = 0;
    for (const Entry& entry : m_entries)
        total += entry.second.size();
    return total;
}

ClipboardContent ClipboardContent::withoutEmptyFormats() const
{
    ClipboardContent present;
    for (const Entry& entry : m_entries) {
        if (!entry.second.isEmpty() || isClipboardMarkerType(entry.first))
            present.m_entries.append(entry);
    }
    return present;
}

void ClipboardContent::setData(const QString& type, const QByteArray& data)
{
    const qsizetype index = indexOf(type);
    // A replaced type keeps its place in the order; one removed and set again goes to the end.
    // Order counts in operator== too.
    if (index >= 0)
        m_entries[index].second = data;
    else
        m_entries.append({type, data});
}

void ClipboardContent::setString(const QString& type, const QString& text)
{
    setData(type, text.toUtf8());
}

bool ClipboardContent::remove(const QString& type)
{
    const qsizetype index = indexOf(type);
    if (index < 0)
        return false;
    m_entries.removeAt(index);
    return true;
}

qsizetype ClipboardContent::indexOf(const QString& type) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == type)
            return i;
    }
    return -1;
}

bool isValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of input awaiting more: E2
    // 82, the start of a three-byte character, is refused.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() only returns a proxy; converting it to a QString does the decoding, without which
    // hasError() would have nothing to report.
    const QString decoded = decoder.decode(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}
