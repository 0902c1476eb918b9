#pragma once

#include <QObject>

// The part of a change watch that runs on the watch's own thread: start()
// is called there once, and found() is emitted there whenever another client
// changed the data (or may have, after the watch lost its connection).
class CloudWatchWorker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CloudWatchWorker() override = default;

    virtual void start() = 0;

Q_SIGNALS:
    void found();
};
