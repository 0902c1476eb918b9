#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QWebEngineView;
class SvgPageProfile;
class SvgViewModel;
class SvgWebPage;

// The clip manager's SVG viewer: shows the SVG at a location (a file URL, a
// file path or a web URL) in a web view and reports to its host whether a
// page is loading and the error of the last failed load. It loads its page
// once per view model, at the first update that has a location and no
// loader yet; a location that is not a URL is tried again at every update.
class SvgWebView : public QWidget {
    Q_OBJECT
public:
    // The view model is the host's; with none the view makes its own.
    SvgWebView(SvgPageProfile& pages, SvgViewModel* viewModel, QWidget* parent = nullptr);
    ~SvgWebView() override;

    std::optional<QString> urlString() const { return m_urlString; }
    // A new location from the host: an update.
    void setUrlString(const std::optional<QString>& urlString);

    SvgViewModel& viewModel() const { return *m_viewModel; }
    QWebEngineView* webView() const { return m_webView; }

    bool isLoading() const { return m_isLoading; }
    // The last failed load's error; empty while there is none.
    QString error() const { return m_error; }

    // The navigation reports, as the web view gives them. Each changes the
    // host's state afterwards, from the event loop, never inside the report.
    void navigationStarted();
    void navigationFinished();
    void navigationFailed(const QString& error);

    // Loads the page when it is due (see above).
    void updateView();

Q_SIGNALS:
    void isLoadingChanged(bool isLoading);
    void errorChanged(const QString& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setState(bool isLoading, const std::optional<QString>& error);

    std::optional<QString> m_urlString;
    SvgViewModel* m_viewModel;
    QWebEngineView* m_webView;
    SvgWebPage* m_page;
    bool m_isLoading = false;
    QString m_error;
};
