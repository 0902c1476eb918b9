#include "ClipboardOwner.h"

#include "Tools.h"

ClipboardOwner::ClipboardOwner(const QString& text)
    : m_process(startTool(QStringLiteral("xclip"),
                          {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                           QStringLiteral("-quiet"), QStringLiteral("-i")},
                          text.toUtf8()))
{
    m_owned = waitFor(
        [&] {
            const ToolResult read = runTool(
                QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")},
                {}, 3000);
            return read.exitCode == 0 && QString::fromUtf8(read.out) == text;
        },
        10000);
}

ClipboardOwner::~ClipboardOwner()
{
    m_process->kill();
    m_process->waitForFinished(3000);
}
