#pragma once

#include "platform/desktop/Updater.h"

class AlertPresenter;
class QNetworkAccessManager;
class QNetworkReply;
class Settings;
class DesktopApplications;

// The updater on an appcast feed (RSS items with sparkle:version /
// sparkle:shortVersionString, on the item or its enclosure, and a link).
// Its settings live in the settings store: "SUFeedURL" (the feed's http or
// https address; none: no check is made), "SUEnableAutomaticChecks",
// "SUScheduledCheckInterval" (seconds, 86400 when unset; written with the type
// it is stored with, an integer when unset) and "SULastCheckTime".
// A newer version is announced in an alert whose first button opens the
// version's web page in the browser.
class FeedUpdater : public Updater {
    Q_OBJECT
public:
    static constexpr qint64 maxFeedBytes = 2 * 1024 * 1024;
    static constexpr int timeoutMs = 30000;

    // None of the pointers is owned. currentVersion defaults to the
    // application's version.
    FeedUpdater(Settings* settings, AlertPresenter* alerts, DesktopApplications* desktopApps,
                const QString& currentVersion = QString(), QObject* parent = nullptr);
    ~FeedUpdater() override;

    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    double updateCheckInterval() const override;
    void setUpdateCheckInterval(double seconds) override;
    QDateTime lastUpdateCheckDate() const override;

    void checkForUpdatesInBackground() override;
    void checkForUpdates() override;

    QUrl feedUrl() const;
    bool isChecking() const { return m_reply != nullptr; }

    // -1, 0 or 1 as version a is older than, the same as or newer than b
    // ("1.10" is newer than "1.9"; "2.0" and "2" are the same).
    static int compareVersions(const QString& a, const QString& b);

private:
    void check(bool byUser);
    void finished();
    void present(const Result& result, bool byUser);

    Settings* m_settings;
    AlertPresenter* m_alerts;
    DesktopApplications* m_desktopApps;
    QString m_currentVersion;
    // Made for the first request: a network access manager loads plugins.
    QNetworkAccessManager* network();
    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_reply = nullptr;
    bool m_byUser = false;
    bool m_saidNotConfigured = false;
};
