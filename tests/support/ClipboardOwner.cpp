#include "ClipboardOwner.h"

#include "Tools.h"

namespace {

QStringList xclipArguments(const QString& target, const QString& direction)
{
    QStringList arguments{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    return arguments << direction;
}

} // namespace

// xclip's own target (no -t) serves text as every text target.
ClipboardOwner::ClipboardOwner(const QString& text) : ClipboardOwner(text.toUtf8(), QString()) {}

ClipboardOwner::ClipboardOwner(const QByteArray& data, const QString& target)
    : m_process(startTool(QStringLiteral("xclip"),
                          xclipArguments(target, QStringLiteral("-quiet")) << QStringLiteral("-i"),
                          data))
{
    m_owned = waitFor(
        [&] {
            const ToolResult read = runTool(QStringLiteral("xclip"),
                                            xclipArguments(target, QStringLiteral("-o")), {}, 3000);
            return read.exitCode == 0 && read.out == data;
        },
        10000);
}

ClipboardOwner::~ClipboardOwner()
{
    m_process->kill();
    m_process->waitForFinished(3000);
}
