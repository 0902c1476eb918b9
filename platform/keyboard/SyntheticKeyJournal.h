#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QtGlobal>

#include <deque>
#include <functional>

// The key events we have sent, in order, so that the global monitor, which
// sees them come back like any typed key, can tell them apart: our own keys
// (a paste, the backspaces of an expansion) are not typing, while the user's
// keys that were held back and are now typed again are. Written on the GUI
// thread, read on the monitor's thread.
class SyntheticKeyJournal {
public:
    enum class Origin {
        // Not one we sent: typed by the user or another program.
        Typed,
        // One of the program's own keys.
        Ours,
        // A key of the user's, held back and typed now: typing.
        Retyped,
    };

    SyntheticKeyJournal();

    // Called just before the event is sent.
    void recordSent(quint32 keycode, bool press, Origin origin = Origin::Ours);
    // Called for every key event the monitor sees, in the order the server
    // processed them: who sent it. An entry is claimed once; entries passed
    // over by a later claim, or older than a few seconds, are dropped (the
    // server dropped those events).
    Origin claim(quint32 keycode, bool press);

    // Whether a monitor claims the events (one runs).
    void setWatched(bool watched);
    bool isWatched() const;
    // The monitor has handed on the event it claimed last. When that was a
    // retyped key and no other retyped key is pending, the handler runs (on
    // the monitor's thread): whatever the monitor does with the keys typed
    // again has been asked of it.
    void claimedEventHandedOn();
    void setRetypedKeysSeenHandler(std::function<void()> handler);
    bool hasPendingRetypedKeys() const;

    quint64 sentCount() const;
    int pendingCount() const;

private:
    struct Entry {
        quint32 keycode;
        bool press;
        Origin origin;
        qint64 sentAt;
    };
    void dropExpired(qint64 now);
    bool hasRetyped() const;

    mutable QMutex m_lock;
    QElapsedTimer m_clock;
    std::deque<Entry> m_pending;
    quint64 m_sent = 0;
    bool m_watched = false;
    bool m_lastClaimRetyped = false;
    std::function<void()> m_retypedSeen;
};
