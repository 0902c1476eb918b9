#include "platform/clipboard/NamedClipboards.h"

#include "platform/clipboard/InProcessClipboard.h"

NamedPasteboards::NamedPasteboards(QObject* parent) : QObject(parent) {}

NamedPasteboards::~NamedPasteboards() = default;

Pasteboard* NamedPasteboards::pasteboard(const QString& name)
{
    Pasteboard*& pasteboard = m_pasteboards[name];
    if (!pasteboard)
        pasteboard = new InProcessPasteboard(name, this);
    return pasteboard;
}
