#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;
class WebHelperClient;

// A web page inside one of the program's windows, drawn by the web helper:
// the helper's window of the page lives inside this widget's own native
// window and follows its size. The page is opened in the helper at the first
// load(); a page whose helper was told to go while it was hidden is opened
// again when it is shown. When the helper is missing or ends unexpectedly,
// the widget says the page can't be shown instead, and the next load() tries
// a new helper.
class HostedWebPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        // The clip manager's SVG viewer: a location (file URL, path, web URL).
        SvgViewer,
        // The About pane's page: a web address.
        AboutPage,
    };

    HostedWebPage(WebHelperClient& client, Kind kind, QWidget* parent = nullptr);
    ~HostedWebPage() override;

    // Shows the page at `location`, loading it again when it is open.
    void load(const QString& location);
    // Stops a load under way.
    void stop();

    Kind kind() const { return m_kind; }
    QString location() const { return m_location; }
    // Whether the page is open in a running helper.
    bool isOpen() const { return m_id != 0; }
    // Why the page can't be shown; empty while it can.
    QString unavailableText() const;

Q_SIGNALS:
    // A load started (true) or ended (false); the error of the last failed
    // load (empty when a new load starts); a load ended, well or not.
    void loadingChanged(bool loading);
    void errorChanged(const QString& error);
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class WebHelperClient;
    // From the client.
    void handleEvent(const QString& name, const QJsonObject& fields);
    // The helper went: quietly (empty text) or with what to say instead.
    void helperGone(const QString& text);

    void open();
    void release();
    void showUnavailable(const QString& text);

    QPointer<WebHelperClient> m_client;
    Kind m_kind;
    QString m_location;
    bool m_wanted = false;
    int m_id = 0;
    WId m_host = 0;
    QWidget* m_surface;
    QLabel* m_notice;
    QStackedLayout* m_stack;
};
