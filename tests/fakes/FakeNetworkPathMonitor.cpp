/*
 * Emits after an atomic exchange, whose returned old value tells whether the status changed.
 */
#include "tests/fakes/FakeNetworkPathMonitor.h"

void FakeNetworkPathMonitor::setStatus(Status status)
{
    if (m_status.exchange(status) != status)
        Q_EMIT statusChanged(status);
}
