/*
 * Shows one drawing in a top-level window whose whole area is a web view. The caller sets
 * `urlToLoad` and calls showWindow; its first call wires the page's load signals, builds the
 * loader from that location and hands both to loadSvgLocation, which picks the kind of page. After
 * a load that succeeds, the fitting script runs in the page and its value comes back
 * asynchronously through `fitted`. Later calls of showWindow only bring the window forward.
 */
#include "editors/svg/SvgEditor.h"

#include "editors/svg/SvgImgLoader.h"
#include "editors/svg/SvgWebPage.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/vocabulary/UiTitles.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 520;

// The viewBox is derived before width and height are overwritten: width 200 and height 100 give `0
// 0 200 100`, while reading them afterwards would give 100 for both from `100%`. An existing
// viewBox is left alone. The script's value is false when the page has no svg element, as on the
// image-tag page.
constexpr const char* kFittingScript[] = {
    "    (function() {",
    "        document.documentElement.style.overflow = 'hidden';",
    "        document.body.style.overflow = 'hidden';",
    "        document.body.style.margin = '0';",
    "        document.body.style.padding = '0';",
    "        ",
    "        var svg = document.querySelector('svg');",
    "        console.log('Found SVG:', svg ? 'yes' : 'no');",
    "        ",
    "        if (svg) {",
    "            // Save original dimensions",
    "            var origWidth = svg.getAttribute('width') || '100%';",
    "            var origHeight = svg.getAttribute('height') || '100%';",
    "            console.log('Original dimensions:', origWidth, 'x', origHeight);",
    "            ",
    "            // Set viewBox if needed",
    "            if (!svg.getAttribute('viewBox') &&",
    "                svg.getAttribute('width') &&",
    "                svg.getAttribute('height')) {",
    "                ",
    "                var w = parseFloat(svg.getAttribute('width'));",
    "                var h = parseFloat(svg.getAttribute('height'));",
    "                svg.setAttribute('viewBox', '0 0 ' + w + ' ' + h);",
    "                console.log('Created viewBox: 0 0', w, h);",
    "            }",
    "            ",
    "            // Set responsive attributes",
    "            svg.setAttribute('width', '100%');",
    "            svg.setAttribute('height', '100%');",
    "            svg.setAttribute('preserveAspectRatio', 'xMidYMid meet');",
    "            console.log('Set responsive attributes');",
    "        }",
    "        ",
    "        return svg ? true : false;",
    "    })();",
};

} // namespace

SvgEditor::SvgEditor(SvgPageProfile& pages, QWidget* parent)
    : QWidget(parent, Qt::Window), m_webView(new QWebEngineView(this)),
      m_page(new SvgWebPage(pages, m_webView))
{
    // Closing frees the window, so it must be created with new, and callers must not use a plain
    // pointer to it after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString(WindowTitle::SvgViewer));
    closeOnKeys(this, ClosingKeys::CtrlW);
    resize(kWindowWidth, kWindowHeight);
    m_webView->setPage(m_page);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
}

SvgEditor::~SvgEditor() = default;

QString SvgEditor::fittingScript()
{
    static const QString script = [] {
        QStringList lines;
        for (const char* line : kFittingScript)
            lines.append(QString::fromUtf8(line));
        return lines.join(u'\n');
    }();
    return script;
}

void SvgEditor::showWindow()
{
    // Loading again here would connect the signals a second time and run the script twice per
    // load.
    if (!m_windowLoaded) {
        m_windowLoaded = true;
        startLoading();
    }
    show();
    raise();
    activateWindow();
}

void SvgEditor::startLoading()
{
    // Connected before the load begins, so its first signals are not missed.
    connect(m_page, &QWebEnginePage::loadStarted, this,
            [] { qCDebug(lcSvgPage, "webView didStartProvisionalNavigation"); });
    // The address changes when the new document is committed.
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [] { qCDebug(lcSvgPage, "webView didCommit navigation"); });
    connect(m_page, &QWebEnginePage::loadFinished, this,
            [this](bool ok) { didFinishNavigation(ok); });

    svgImgLoader = SvgImgLoader::create(urlToLoad);
    if (!svgImgLoader)
        return;
    loadSvg();
}

void SvgEditor::loadSvg()
{
    loadSvgLocation(urlToLoad, svgImgLoader, *m_page);
}

void SvgEditor::didFinishNavigation(bool ok)
{
    // A failed load leaves the window blank.
    if (!ok)
        return;
    qCDebug(lcSvgPage, "WebView finished loading");
    if (!svgImgLoader)
        return;
    // The window can be closed and deleted before the script answers; the result is still logged,
    // but the signal needs a living window.
    QPointer<SvgEditor> guard(this);
    m_page->runJavaScript(fittingScript(), [guard](const QVariant& result) {
        logJavaScriptResult(result);
        if (guard)
            Q_EMIT guard->fitted(result);
    });
}
