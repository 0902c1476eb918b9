#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The representations of one copy: type identifier to raw bytes, at most one
// entry per type, in the order they were set (a write offers them in that
// order). A type may carry empty data (the marker types usually do).
class ClipboardContent {
public:
    using Entry = std::pair<QString, QByteArray>;

    ClipboardContent() = default;

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    QStringList types() const;
    bool hasType(const QString& type) const;
    // Absent when the type isn't there; an empty array when it is, empty.
    std::optional<QByteArray> data(const QString& type) const;
    // The data decoded as UTF-8; absent when missing or not valid UTF-8.
    std::optional<QString> string(const QString& type) const;
    const QList<Entry>& entries() const { return m_entries; }
    // The bytes of every representation together.
    qint64 byteCount() const;
    // The content without the formats that hold nothing (an owner may offer
    // a format and send no bytes for it), which count as absent. The marker
    // types stay: they say what they mean by being there.
    ClipboardContent withoutEmptyFormats() const;

    // Replaces the type's data in place, or appends the type.
    void setData(const QString& type, const QByteArray& data);
    void setString(const QString& type, const QString& text);
    bool remove(const QString& type);
    void clear() { m_entries.clear(); }

    bool operator==(const ClipboardContent& other) const { return m_entries == other.m_entries; }
    bool operator!=(const ClipboardContent& other) const { return !(*this == other); }

private:
    qsizetype indexOf(const QString& type) const;

    QList<Entry> m_entries;
};

// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(const QByteArray& bytes);
