#include "ClipboardOwner.h"

#include "Tools.h"

namespace {

// Larger copies go by pieces (INCR) between X clients.
constexpr qsizetype kLargestReadBack = 64 * 1024;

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
    // A small copy is read back whole. A large one is sent in pieces, and
    // xclip serves one such transfer at a time: read back while the program
    // under test reads it, it stalls both. Its targets tell it is there.
    const bool large = data.size() > kLargestReadBack;
    const QByteArray served = target.isEmpty() ? QByteArrayLiteral("UTF8_STRING") : target.toUtf8();
    m_owned = waitFor(
        [&] {
            if (large) {
                const ToolResult targets = runTool(
                    QStringLiteral("xclip"),
                    xclipArguments(QStringLiteral("TARGETS"), QStringLiteral("-o")), {}, 3000);
                return targets.exitCode == 0 && targets.out.split('\n').contains(served);
            }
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
