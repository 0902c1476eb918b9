#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

// Software updates, notify-only: the updater looks at a feed for a newer
// version and tells the user where to get it. It never downloads or runs
// anything. The application decides when to check in the background (at
// start-up and hourly, once the check interval has passed since the last
// check); the user may check at any time.
class Updater : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        UpToDate,
        UpdateAvailable,
        Failed,        // the feed could not be fetched or read
        NotConfigured, // no feed address is set: nothing was checked
    };
    Q_ENUM(Outcome)

    struct Result {
        Outcome outcome = Outcome::NotConfigured;
        QString version; // the newest version the feed offers
        QUrl page;       // where that version is described
        QString error;   // why a check failed
    };

    using QObject::QObject;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    // Seconds between background checks.
    virtual double updateCheckInterval() const = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    // When the last check started; invalid when there was none.
    virtual QDateTime lastUpdateCheckDate() const = 0;

    // Checks quietly; the user hears only of a newer version.
    virtual void checkForUpdatesInBackground() = 0;
    // Checks at the user's request and shows the outcome, whatever it is.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void checkFinished(const Updater::Result& result);
};
