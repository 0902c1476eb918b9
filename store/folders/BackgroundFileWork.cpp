/*
 * Wraps each piece of work in a new thread and hand-off; m_thread doubles as the running flag. A
 * normal end is cleaned up in the finished handler, a stopped one in stop().
 */
#include "store/folders/BackgroundFileWork.h"

#include <QThread>

BackgroundFileWork::BackgroundFileWork(QObject* parent, GuiThreadHandOff::Budget budget)
    : QObject(parent), m_budget(budget)
{}

BackgroundFileWork::~BackgroundFileWork()
{
    stop();
}

bool BackgroundFileWork::start(Work work)
{
    if (m_thread)
        return false;
    m_handOff = std::make_shared<GuiThreadHandOff>(this, m_budget);
    // The thread holds its own share, so resetting m_handOff can't free it during the work.
    std::shared_ptr<GuiThreadHandOff> handOff = m_handOff;
    m_thread = QThread::create([handOff, work = std::move(work)] {
        work(*handOff);
        // Whatever the work left queued runs before the end is announced.
        handOff->drain();
    });
    QThread* thread = m_thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread != thread)
            return; // stopped and already waited for
        thread->deleteLater();
        m_thread = nullptr;
        m_handOff.reset();
        Q_EMIT finished();
    });
    thread->start();
    return true;
}

void BackgroundFileWork::stop()
{
    if (!m_thread)
        return;
    // Cancelling comes before the wait, or a worker waiting for this thread would block both.
    m_handOff->cancel();
    QThread* thread = m_thread;
    m_thread = nullptr;
    thread->wait();
    delete thread;
    m_handOff.reset();
}
