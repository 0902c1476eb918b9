/*
 * Creates each pasteboard on first request and owns it as its QObject parent.
 */
#include "platform/clipboard/NamedClipboards.h"

#include "platform/clipboard/InProcessClipboard.h"

NamedClipboards::NamedClipboards(QObject* parent) : QObject(parent) {}

NamedClipboards::~NamedClipboards() = default;

SystemClipboard* NamedClipboards::systemClipboard(const QString& name)
{
    // A reference into the hash: an unknown name inserts null, which the assignment below fills.
    SystemClipboard*& systemClipboard = m_clipboards[name];
    if (!systemClipboard)
        systemClipboard = new InProcessClipboard(name, this);
    return systemClipboard;
}
