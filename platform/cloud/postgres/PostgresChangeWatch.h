#pragma once

#include "platform/cloud/CloudChangeWatch.h"

#include <functional>
#include <memory>
#include <mutex>

// The watch of a PostgreSQL backend: its connections' notifications (other
// clients' changes, a connection made again) become changed() on the thread
// that made the watch, those told within a tenth of a second as one. The
// relay is what the connections hold; it forgets the watch when the watch
// goes, so a late notification reaches nothing.
class PostgresChangeWatch : public CloudChangeWatch {
    Q_OBJECT
public:
    struct Relay {
        std::mutex mutex;
        PostgresChangeWatch* watch = nullptr;
        // A change is on its way to the watch; more join it.
        bool pending = false;
        // From any thread.
        void notify();
    };

    // stopped runs when the watch goes (and no newer one took its place).
    PostgresChangeWatch(std::shared_ptr<Relay> relay, std::function<void()> stopped);
    ~PostgresChangeWatch() override;

private:
    void tell();

    std::shared_ptr<Relay> m_relay;
    std::function<void()> m_stopped;
};
