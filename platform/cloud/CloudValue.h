/*
 * Holds one field value in a variant whose active alternative is its type: the constructors choose
 * it, type() reads it back from the index, and the typed getters go through get(), which converts
 * nothing.
 */
#pragma once

#include "platform/cloud/CloudAsset.h"
#include "platform/cloud/CloudReference.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

// The value of one record field: a string, a date, a 64-bit integer, an asset
// or a reference. Dates keep millisecond precision.
class CloudValue {
public:
    // The order must match m_value's alternatives, because type() casts the variant's index:
    // qint64 sits at index 3, and Int64 is 3.
    enum class Type { None, String, Date, Int64, Asset, Reference };

    CloudValue() = default;
    CloudValue(const QString& value) : m_value(value) {}
    // Without this overload a string literal would pick the bool constructor, as pointer to bool
    // is a built-in conversion. A null pointer still makes a String, so isNull() is false.
    CloudValue(const char* value) : m_value(QString::fromUtf8(value)) {}
    CloudValue(const QDateTime& value) : m_value(value) {}
    CloudValue(qint64 value) : m_value(value) {}
    CloudValue(int value) : m_value(qint64(value)) {}
    // Kept as an integer: true has type Int64 and equals CloudValue(1).
    CloudValue(bool value) : m_value(qint64(value ? 1 : 0)) {}
    CloudValue(const CloudAsset& value) : m_value(value) {}
    CloudValue(const CloudReference& value) : m_value(value) {}

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::None; }

    // The value when it is of that type, else nothing.
    std::optional<QString> string() const { return get<QString>(); }
    std::optional<QDateTime> date() const { return get<QDateTime>(); }
    std::optional<qint64> int64() const { return get<qint64>(); }
    std::optional<CloudAsset> asset() const { return get<CloudAsset>(); }
    std::optional<CloudReference> reference() const { return get<CloudReference>(); }

    static QString typeName(Type type);

    friend bool operator==(const CloudValue&, const CloudValue&) = default;

private:
    template <typename T> std::optional<T> get() const
    {
        if (const T* value = std::get_if<T>(&m_value))
            return *value;
        return std::nullopt;
    }

    std::variant<std::monostate, QString, QDateTime, qint64, CloudAsset, CloudReference> m_value;
};
