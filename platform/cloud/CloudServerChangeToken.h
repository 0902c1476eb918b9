#pragma once

#include <QByteArray>

// Where a zone's change history was read up to. Opaque to its holder: only
// the server that issued it reads it; one it can't use any more (too old, of
// another database, or forged) is answered with "change token expired".
class CloudServerChangeToken {
public:
    CloudServerChangeToken() = default;
    explicit CloudServerChangeToken(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool isNull() const { return m_bytes.isEmpty(); }
    QByteArray bytes() const { return m_bytes; }

    friend bool operator==(const CloudServerChangeToken&, const CloudServerChangeToken&) = default;

private:
    QByteArray m_bytes;
};
