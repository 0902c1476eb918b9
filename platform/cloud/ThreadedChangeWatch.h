#pragma once

#include "platform/cloud/CloudChangeWatch.h"

#include <QThread>

class CloudWatchWorker;

// A change watch whose worker runs on a thread of its own, so that waiting
// for the data (a file, a server connection) never holds up the GUI thread.
// The worker's findings arrive as changed() on the thread that made the
// watch.
class ThreadedChangeWatch : public CloudChangeWatch {
    Q_OBJECT
public:
    // Takes the worker and starts it.
    explicit ThreadedChangeWatch(CloudWatchWorker* worker, QObject* parent = nullptr);
    ~ThreadedChangeWatch() override;

private:
    QThread m_thread;
};
