#pragma once

// Internal to the platform layer: one connection to the sound server
// (PulseAudio, or PipeWire's PulseAudio service) on a thread of its own.
// Code above platform/ never includes this header.

#include <QString>

#include <functional>
#include <memory>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

class PulseClient {
public:
    explicit PulseClient(const QString& applicationName);
    PulseClient(const PulseClient&) = delete;
    PulseClient& operator=(const PulseClient&) = delete;
    ~PulseClient();

    // Runs `work` on the sound server's thread once the connection is ready
    // (at once when it is), or `failed` with the reason when no connection
    // can be made. Returns at once; the calling thread never waits. A lost
    // or refused connection is tried again on the next call.
    void post(std::function<void(pa_context*)> work,
              std::function<void(const QString&)> failed = {});

    // For the calling thread: connects when needed, runs `start` (which
    // issues one operation whose callback calls wake()), and waits until
    // that operation is done or timeoutMs has passed. False, with the
    // reason, on failure or timeout; a timed-out operation is cancelled, so
    // its callback never runs afterwards.
    bool call(const std::function<pa_operation*(pa_context*)>& start, int timeoutMs,
              QString* error);

    // Wakes a thread waiting in call(); callbacks of call()'s operations
    // call it last.
    void wake();

    // The thread's loop, for callbacks that need to lock it (they run on
    // its thread, already locked).
    pa_threaded_mainloop* mainloop() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
