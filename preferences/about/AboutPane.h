#pragma once

#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

#include <QUrl>

class PaneHeader;
class QLabel;
class QProgressBar;
class QTimer;
class HostedWebPage;
class QVBoxLayout;
class WebHelperClient;

// The About pane: the maker's page about the program, shown inside the pane
// (drawn by the web helper) with a spinner until it has loaded, and the legal
// pages in the browser. The page is made the first time the pane is shown and
// asked for once. A page that fails, or hasn't come in 60 seconds, stops the
// spinner and says so in the pane (what failed: the page, or the web helper
// that draws it); it is asked for again at the next showing.
class AboutPane : public PreferencesPane {
    Q_OBJECT
public:
    static constexpr int kLoadTimeoutMs = 60000;

    // aboutPage: the page shown; by default the maker's about page.
    AboutPane(const PreferencesServices& services, WebHelperClient& webPages,
              const QUrl& aboutPage = QUrl(), QWidget* parent = nullptr);
    ~AboutPane() override;

    void prepareToShow() override;

    HostedWebPage* webPage() const { return m_webPage; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* messageLabel() const { return m_message; }
    QUrl aboutPage() const { return m_aboutPage; }
    void setLoadTimeout(int milliseconds);

Q_SIGNALS:
    // The first load ended, well or not.
    void loadEnded(bool ok);

private:
    void makeWebPage();
    void startLoad();
    void firstLoadEnded(bool ok);

    PreferencesServices m_services;
    WebHelperClient& m_webPages;
    QUrl m_aboutPage;
    PaneHeader* m_header = nullptr;
    QVBoxLayout* m_column = nullptr;
    HostedWebPage* m_webPage = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_message = nullptr;
    QTimer* m_timeout = nullptr;
    bool m_loading = false;
    bool m_failed = false;
    bool m_staleFailure = false;
};
