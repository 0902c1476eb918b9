#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QtGlobal>

#include <deque>

// The key events our own KeySender has sent, in order, so that the global
// monitor, which sees them come back like any typed key, can tell them apart.
// Written on the GUI thread, read on the monitor's thread.
class SyntheticKeyJournal {
public:
    SyntheticKeyJournal();

    // Called just before the event is sent.
    void recordSent(quint32 keycode, bool press);
    // Called for every key event the monitor sees, in the order the server
    // processed them: true when it is one we sent. An entry is claimed once;
    // entries passed over by a later claim, or older than a few seconds, are
    // dropped (the server dropped those events).
    bool claim(quint32 keycode, bool press);

    quint64 sentCount() const;
    int pendingCount() const;

private:
    struct Entry {
        quint32 keycode;
        bool press;
        qint64 sentAt;
    };
    void dropExpired(qint64 now);

    mutable QMutex m_lock;
    QElapsedTimer m_clock;
    std::deque<Entry> m_pending;
    quint64 m_sent = 0;
};
