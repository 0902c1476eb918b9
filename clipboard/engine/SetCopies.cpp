/*
 * Pairs copies seen on the clipboard with the clip sets that wait for them. A wait is appended by
 * add(), armed by sent() and leaves through take() or remove(), so the list keeps the order of the
 * add() calls, on which take() and newestSet() both rely.
 */
#include "clipboard/engine/SetCopies.h"

#include "platform/clipboard/ClipboardSnapshot.h"

SetCopies::Id SetCopies::add(const QString& clipSetName)
{
    m_awaited.append(Awaited{++m_lastId, clipSetName});
    return m_lastId;
}

// An id already taken or removed matches no entry, and the call then changes nothing.
void SetCopies::sent(Id id, const ClipboardProgram& target, qint64 changeCount)
{
    for (Awaited& awaited : m_awaited) {
        if (awaited.id != id)
            continue;
        awaited.sent = true;
        awaited.target = target;
        awaited.changeCountAtSend = changeCount;
        return;
    }
}

void SetCopies::remove(Id id)
{
    m_awaited.removeIf([id](const Awaited& awaited) { return awaited.id == id; });
}

bool SetCopies::isItsCopy(const Awaited& awaited, const ClipboardSnapshot& copy)
{
    // This process's own writes are no program's answer to a copy key.
    if (!awaited.sent || copy.ownContent || copy.changeCount <= awaited.changeCountAtSend)
        return false;
    if (!awaited.target.isKnown() || !copy.owner.isKnown())
        return true;
    return awaited.target.isSameProgram(copy.owner);
}

std::optional<QString> SetCopies::take(const ClipboardSnapshot& copy)
{
    for (qsizetype i = 0; i < m_awaited.size(); ++i) {
        // An entry sent at change count 7 refuses a copy at 7 and can take one at 8.
        if (isItsCopy(m_awaited.at(i), copy))
            return m_awaited.takeAt(i).clipSetName;
    }
    return std::nullopt;
}

std::optional<QString> SetCopies::newestSet() const
{
    if (m_awaited.isEmpty())
        return std::nullopt;
    return m_awaited.constLast().clipSetName;
}
