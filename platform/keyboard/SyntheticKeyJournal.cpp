/*
 * Keeps a queue of sent key events and matches each observed event against it to tell who caused
 * it. recordSent() appends, claim() removes the match together with everything queued before it,
 * and claimedEventHandedOn() calls the handler once the last retyped key has been claimed and
 * handed on. One mutex guards the queue, the counter, the flags and the handler, because sending
 * and claiming happen on different threads.
 */
#include "platform/keyboard/SyntheticKeyJournal.h"

#include <QMutexLocker>

namespace {
// An event comes back within milliseconds; one not seen after this long never
// reached the server's input processing.
constexpr qint64 kExpiryMs = 3000;
// A burst of Backspaces is the longest run we send.
constexpr size_t kMaximumPending = 1024;
} // namespace

SyntheticKeyJournal::SyntheticKeyJournal()
{
    m_clock.start();
}

void SyntheticKeyJournal::recordSent(quint32 keycode, bool press, Origin origin)
{
    QMutexLocker lock(&m_lock);
    // At 1024 entries the oldest makes room; should its event still arrive with no equal entry
    // left, claim() answers Typed.
    if (m_pending.size() >= kMaximumPending)
        m_pending.pop_front();
    m_pending.push_back(Entry{keycode, press, origin, m_clock.elapsed()});
    ++m_sent;
}

SyntheticKeyJournal::Origin SyntheticKeyJournal::claim(quint32 keycode, bool press)
{
    QMutexLocker lock(&m_lock);
    // Expiry comes before the search, so that a stale entry can't claim a key the user types
    // later: one sent at 1000 still matches at 4000 and is gone at 4001.
    dropExpired(m_clock.elapsed());
    m_lastClaimRetyped = false;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->keycode == keycode && it->press == press) {
            const Origin origin = it->origin;
            // Events are seen in the order they were sent: whatever came
            // before this one will not come any more.
            m_pending.erase(m_pending.begin(), it + 1);
            m_lastClaimRetyped = origin == Origin::Retyped;
            return origin;
        }
    }
    return Origin::Typed;
}

void SyntheticKeyJournal::setWatched(bool watched)
{
    QMutexLocker lock(&m_lock);
    m_watched = watched;
}

bool SyntheticKeyJournal::isWatched() const
{
    QMutexLocker lock(&m_lock);
    return m_watched;
}

void SyntheticKeyJournal::claimedEventHandedOn()
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&m_lock);
        if (!m_lastClaimRetyped || hasRetyped())
            return;
        m_lastClaimRetyped = false;
        handler = m_retypedSeen;
    }
    // Called with the mutex released: QMutex is not recursive by default, so a handler that asks
    // the journal anything would otherwise deadlock.
    if (handler)
        handler();
}

void SyntheticKeyJournal::setRetypedKeysSeenHandler(std::function<void()> handler)
{
    QMutexLocker lock(&m_lock);
    m_retypedSeen = std::move(handler);
}

bool SyntheticKeyJournal::hasPendingRetypedKeys() const
{
    QMutexLocker lock(&m_lock);
    return hasRetyped();
}

// The caller holds m_lock; locking here again would deadlock.
bool SyntheticKeyJournal::hasRetyped() const
{
    for (const Entry& entry : m_pending)
        if (entry.origin == Origin::Retyped)
            return true;
    return false;
}

quint64 SyntheticKeyJournal::sentCount() const
{
    QMutexLocker lock(&m_lock);
    return m_sent;
}

int SyntheticKeyJournal::pendingCount() const
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_pending.size());
}

void SyntheticKeyJournal::dropExpired(qint64 now)
{
    while (!m_pending.empty() && now - m_pending.front().sentAt > kExpiryMs)
        m_pending.pop_front();
}
