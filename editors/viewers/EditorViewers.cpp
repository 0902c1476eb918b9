#include "editors/viewers/EditorViewers.h"

#include "editors/csv/CSVView.h"
#include "editors/svg/SVGEditor.h"
#include "editors/svg/SVGPageProfile.h"
#include "editors/svg/SvgWebView.h"
#include "foundation/utilities/TemporaryFiles.h"

#include <QUrl>

bool isSVGMarkup(const QString& text)
{
    return text.trimmed().startsWith(u'<');
}

EditorViewers::EditorViewers(TemporaryFiles& temporaryFiles, QObject* parent)
    : QObject(parent), m_temporaryFiles(temporaryFiles)
{}

EditorViewers::~EditorViewers()
{
    // Every page goes before the profile it was made on.
    for (const QPointer<QWidget>& widget : std::as_const(m_svgWidgets))
        delete widget.data();
    delete m_pages;
}

SVGPageProfile& EditorViewers::pages()
{
    if (!m_pages)
        m_pages = new SVGPageProfile();
    return *m_pages;
}

void EditorViewers::track(QWidget* widget)
{
    m_svgWidgets.removeAll(QPointer<QWidget>());
    m_svgWidgets.append(widget);
}

QString EditorViewers::svgLocation(const QString& svgStrURL, QObject* user)
{
    if (!isSVGMarkup(svgStrURL))
        return svgStrURL;
    const QString path = m_temporaryFiles.writeTempSVGFile(svgStrURL);
    if (path.isEmpty())
        return QString();
    connect(user, &QObject::destroyed, this, [this, path] { m_temporaryFiles.remove(path); });
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

CSVView* EditorViewers::makeCSVViewer(const QString& fileURL, QWidget* parent)
{
    const QUrl url(fileURL, QUrl::TolerantMode);
    if (fileURL.isEmpty() || !url.isValid())
        return nullptr;
    return new CSVView(url, parent);
}

SvgWebView* EditorViewers::makeSVGViewer(const QString& svgStrURL, QWidget* parent)
{
    auto* viewer = new SvgWebView(pages(), nullptr, parent);
    track(viewer);
    viewer->setUrlString(svgLocation(svgStrURL, viewer));
    return viewer;
}

SVGEditor* EditorViewers::openSVGEditor(const QString& svgURL)
{
    auto* editor = new SVGEditor(pages());
    track(editor);
    editor->urlToLoad = svgLocation(svgURL, editor);
    editor->showWindow();
    return editor;
}
