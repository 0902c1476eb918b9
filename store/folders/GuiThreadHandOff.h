#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

// How a worker thread (backup, export, import) hands steps to the GUI
// thread, where the store is written and the interface lives.
//
// call() runs a step there and waits for it; post() queues one without
// waiting, but waits first while too much queued work is still pending, so
// a fast reader can never pile up more than a bounded amount of data in
// front of the GUI thread (and the GUI thread never gets more than a short
// batch to run between two user events). Once cancelled (the owner is going
// away), waiting calls return false at once and queued steps that have not
// run yet are dropped.
class GuiThreadHandOff {
public:
    struct Budget {
        qint64 maxBytes = 16 << 20; // queued and not yet run
        int maxSteps = 3;
    };

    explicit GuiThreadHandOff(QObject* guiContext);
    GuiThreadHandOff(QObject* guiContext, Budget budget);

    // Worker side. False when cancelled (the step may not have run).
    bool call(const std::function<void()>& step);
    bool post(std::function<void()> step, qint64 weightBytes = 0);
    // Waits until every posted step has run.
    bool drain();
    bool isCancelled() const;
    // The same, as a flag long work can poll without locking.
    const std::atomic_bool* cancelledFlag() const;

    // GUI side: stops waiting calls and drops queued steps.
    void cancel();

private:
    struct State;
    // Steps asked for on the GUI thread itself run at once.
    bool onGuiThread() const;
    void queue(std::function<void()> step, qint64 weight, bool* done);

    QPointer<QObject> m_context;
    Budget m_budget;
    std::shared_ptr<State> m_state;
};
