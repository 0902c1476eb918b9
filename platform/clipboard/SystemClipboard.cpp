#include "platform/clipboard/SystemClipboard.h"

Pasteboard::Pasteboard(QObject* parent) : QObject(parent) {}

Pasteboard::~Pasteboard() = default;

QStringList Pasteboard::types() const
{
    const PasteboardSnapshot snapshot = currentSnapshot();
    if (snapshot.changeCount != changeCount())
        return {};
    return snapshot.content.types();
}

std::optional<QByteArray> Pasteboard::data(const QString& type) const
{
    const PasteboardSnapshot snapshot = currentSnapshot();
    if (snapshot.changeCount != changeCount())
        return std::nullopt;
    return snapshot.content.data(type);
}

std::optional<QString> Pasteboard::string(const QString& type) const
{
    const PasteboardSnapshot snapshot = currentSnapshot();
    if (snapshot.changeCount != changeCount())
        return std::nullopt;
    return snapshot.content.string(type);
}
