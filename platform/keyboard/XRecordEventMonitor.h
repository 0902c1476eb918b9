#pragma once

#include "platform/keyboard/GlobalEventMonitor.h"

#include <memory>

class SyntheticKeyJournal;

// The global monitor on the X RECORD extension: a thread of its own records
// key presses and releases and left mouse presses from two connections of its
// own, decodes them with the keymap in the layout group each event was typed
// in, and hands them to the GUI thread. Events that go to our own windows are
// dropped; those our KeySender sent are marked as synthetic.
class XRecordEventMonitor : public GlobalEventMonitor {
    Q_OBJECT
public:
    explicit XRecordEventMonitor(std::shared_ptr<SyntheticKeyJournal> journal = {},
                                 QObject* parent = nullptr);
    ~XRecordEventMonitor() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override;

private:
    struct Impl;
    void deliver(const MonitoredEvent& event, bool toOwnWindow);

    std::unique_ptr<Impl> d;
};
