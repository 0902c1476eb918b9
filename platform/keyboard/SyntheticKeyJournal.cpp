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

void SyntheticKeyJournal::recordSent(quint32 keycode, bool press)
{
    QMutexLocker lock(&m_lock);
    if (m_pending.size() >= kMaximumPending)
        m_pending.pop_front();
    m_pending.push_back(Entry{keycode, press, m_clock.elapsed()});
    ++m_sent;
}

bool SyntheticKeyJournal::claim(quint32 keycode, bool press)
{
    QMutexLocker lock(&m_lock);
    dropExpired(m_clock.elapsed());
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->keycode == keycode && it->press == press) {
            // Events are seen in the order they were sent: whatever came
            // before this one will not come any more.
            m_pending.erase(m_pending.begin(), it + 1);
            return true;
        }
    }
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
