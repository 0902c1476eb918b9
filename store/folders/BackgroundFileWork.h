#pragma once

#include "store/folders/GuiThreadHandOff.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

// Runs one piece of file work at a time on a thread of its own, with a
// hand-off to the GUI thread (see GuiThreadHandOff). Destroying it cancels
// the work's waits on the GUI thread and waits for the thread to end, so the
// work never outlives what it was given.
class BackgroundFileWork : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(GuiThreadHandOff& gui)>;

    explicit BackgroundFileWork(QObject* parent = nullptr,
                                GuiThreadHandOff::Budget budget = GuiThreadHandOff::Budget());
    ~BackgroundFileWork() override;

    // False (nothing started) while an earlier piece still runs.
    bool start(Work work);
    bool isRunning() const { return m_thread != nullptr; }
    // Cancels and waits (GUI thread).
    void stop();

Q_SIGNALS:
    // The thread has ended (after every step it handed over has run).
    void finished();

private:
    GuiThreadHandOff::Budget m_budget;
    QThread* m_thread = nullptr;
    std::shared_ptr<GuiThreadHandOff> m_handOff;
};
