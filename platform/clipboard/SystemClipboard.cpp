/*
 * Supplies the shortcuts and default behaviours built on the virtual methods. The three accessors
 * share one rule: they answer only when the snapshot's count equals the current one, so content
 * from before a change is never returned as current.
 */
#include "platform/clipboard/SystemClipboard.h"

SystemClipboard::SystemClipboard(QObject* parent) : QObject(parent) {}

SystemClipboard::~SystemClipboard() = default;

QStringList SystemClipboard::types() const
{
    const ClipboardSnapshot snapshot = currentSnapshot();
    // An empty list can therefore mean "not read yet" as well as "no formats".
    if (snapshot.changeCount != changeCount())
        return {};
    return snapshot.content.types();
}

std::optional<QByteArray> SystemClipboard::data(const QString& type) const
{
    const ClipboardSnapshot snapshot = currentSnapshot();
    if (snapshot.changeCount != changeCount())
        return std::nullopt;
    return snapshot.content.data(type);
}

std::optional<QString> SystemClipboard::string(const QString& type) const
{
    const ClipboardSnapshot snapshot = currentSnapshot();
    if (snapshot.changeCount != changeCount())
        return std::nullopt;
    return snapshot.content.string(type);
}

void SystemClipboard::afterFocusedOwnerLetGo(qint64 changeCount, QObject* context,
                                             std::function<void()> then)
{
    Q_UNUSED(changeCount);
    // Runs inside this call, so a caller must be ready for `then` before it returns; a null
    // context drops it.
    if (context)
        then();
}

ClipboardProgram SystemClipboard::programWithKeyboard() const
{
    return {};
}

void SystemClipboard::notifyWhenPasteHandled(qint64 changeCount, int shortWaitMs, int longWaitMs,
                                             QObject* context, FetchHandler handler)
{
    // With no known target a fetch is less telling, so only the short wait is spent.
    notifyWhenFetched(changeCount, canTellPasteTarget() ? longWaitMs : shortWaitMs, context,
                      std::move(handler));
}
