/*
 * Turns key requests into text entries that pass through record(), which checks availability,
 * stores the entry and then tells the observer.
 */
#include "FakeKeySender.h"

bool FakeKeySender::sendPaste()
{
    return record(QStringLiteral("paste"));
}

bool FakeKeySender::sendCopy()
{
    return record(QStringLiteral("copy"));
}

bool FakeKeySender::sendBackspaces(int count)
{
    if (count < 1)
        return false;
    return record(QStringLiteral("backspace %1").arg(count));
}

bool FakeKeySender::sendShiftSpace()
{
    return record(QStringLiteral("shift+space"));
}

bool FakeKeySender::sendKey(quint32 keysym, bool shift)
{
    // Base 16 without padding: 65289 becomes "key 0xff09".
    return record(
        (shift ? QStringLiteral("shift+key 0x%1") : QStringLiteral("key 0x%1")).arg(keysym, 0, 16));
}

void FakeKeySender::afterKeysReleased(int, QObject* context, std::function<void()> then)
{
    // With a null context or an empty function no work is run.
    if (context && then)
        then();
}

bool FakeKeySender::record(const QString& entry)
{
    if (!m_available)
        return false;
    m_sent << entry;
    // Told after the append, so sent() already ends with this entry.
    if (m_observer)
        m_observer(entry);
    return true;
}
