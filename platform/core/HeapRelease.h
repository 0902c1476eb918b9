#pragma once

#include <QObject>

class QTimer;

// Gives the memory the program has freed back to the system once it has
// been quiet for a moment after a burst of work (a menu or a window closed,
// the menus made again after a copy). While work goes on the allocator keeps
// what was freed for reuse (see tuneHeapForClipBuffers()); at rest it would
// otherwise stay with the program. Nothing runs between requests.
class HeapRelease : public QObject {
    Q_OBJECT
public:
    explicit HeapRelease(QObject* parent = nullptr);

    // A release a moment from now; each request moves it on.
    void requestSoon();
    bool isPending() const;
    static constexpr int kQuietMs = 1000;

    // Releases now, on the calling thread.
    static void releaseNow();

private:
    QTimer* m_timer;
};
