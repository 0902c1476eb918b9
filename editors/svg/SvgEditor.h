#pragma once

#include "editors/svg/SvgImgLoader.h"

#include <QString>
#include <QWidget>

#include <optional>

class QWebEngineView;
class SvgPageProfile;
class SvgWebPage;

// The SVG window of the clip action menu: shows the drawing at `urlToLoad`
// in its web view, fitted to the window. It only shows: nothing is written
// back. Each use makes a new window, which deletes itself when closed; it
// writes its loading steps to the console and, after each finished load,
// fits the drawing with a script whose result it logs.
class SvgEditor : public QWidget {
    Q_OBJECT
public:
    explicit SvgEditor(SvgPageProfile& pages, QWidget* parent = nullptr);
    ~SvgEditor() override;

    // Where the SVG is; set before the window is first shown.
    QString urlToLoad;
    // Made from `urlToLoad` when the window loads.
    std::optional<SvgImgLoader> svgImgLoader;

    QWebEngineView* webView() const { return m_webView; }

    // Loads the window the first time (and its page), shows it in front and
    // gives it the keyboard.
    void showWindow();
    // Loads `urlToLoad` into the web view.
    void loadSvg();

    // The script run in the page after each finished load.
    static QString fittingScript();

Q_SIGNALS:
    // The fitting script has run; its value (tests wait for it).
    void fitted(const QVariant& result);

private:
    void startLoading();
    void didFinishNavigation(bool ok);

    QWebEngineView* m_webView;
    SvgWebPage* m_page;
    bool m_windowLoaded = false;
};
