#pragma once

#include "platform/desktop/Updater.h"

// An updater that checks nothing: its settings are fields, and the checks
// asked of it are counted. finishWith() reports a result as a real check
// would.
class FakeUpdater : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;

    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override { automatic = on; }
    double updateCheckInterval() const override { return interval; }
    void setUpdateCheckInterval(double seconds) override { interval = seconds; }
    QDateTime lastUpdateCheckDate() const override { return lastCheck; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    void checkForUpdates() override { ++userChecks; }

    void finishWith(const Result& result) { Q_EMIT checkFinished(result); }

    bool automatic = false;
    double interval = 86400;
    QDateTime lastCheck;
    int backgroundChecks = 0;
    int userChecks = 0;
};
