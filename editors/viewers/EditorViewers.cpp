/*
 * Makes the viewers for CSV files and SVG. SVG given as markup is first written to a temporary
 * file whose life is tied to an object, so both SVG methods create that object before they ask for
 * the location.
 */
#include "editors/viewers/EditorViewers.h"

#include "editors/csv/CSVView.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/WebHelperClient.h"

#include <QPointer>
#include <QUrl>

bool isSvgMarkup(const QString& text)
{
    return text.trimmed().startsWith(u'<');
}

EditorViewers::EditorViewers(TemporaryFiles& temporaryFiles, WebHelperClient& webPages,
                             QObject* parent)
    : QObject(parent), m_temporaryFiles(temporaryFiles), m_webPages(webPages)
{}

EditorViewers::~EditorViewers() = default;

QString EditorViewers::svgLocation(const QString& svgStrURL, QObject* user)
{
    if (!isSvgMarkup(svgStrURL))
        return svgStrURL;
    const QString path = m_temporaryFiles.writeTempSvgFile(svgStrURL);
    // An empty location tells the caller that no file was written.
    if (path.isEmpty())
        return QString();
    // Removes the file when its user is destroyed, provided this object still exists.
    connect(user, &QObject::destroyed, this, [this, path] { m_temporaryFiles.remove(path); });
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

CSVView* EditorViewers::makeCSVViewer(const QString& fileURL, QWidget* parent)
{
    const QUrl url(fileURL, QUrl::TolerantMode);
    // The caller has to expect null for an empty or invalid address.
    if (fileURL.isEmpty() || !url.isValid())
        return nullptr;
    return new CSVView(url, parent);
}

HostedWebPage* EditorViewers::makeSvgViewer(const QString& svgStrURL, QWidget* parent)
{
    auto* viewer = new HostedWebPage(m_webPages, HostedWebPage::Kind::SvgViewer, parent);
    viewer->load(svgLocation(svgStrURL, viewer));
    return viewer;
}

void EditorViewers::openSvgEditor(const QString& svgURL)
{
    // The file of SVG text lives as long as its window in the helper.
    auto* window = new QObject(this);
    const QString location = svgLocation(svgURL, window);
    // The window object is a child of this one and may already be gone when the callback runs; the
    // guard is null then. Otherwise deleting it also removes its temporary file.
    QPointer<QObject> guard(window);
    m_webPages.openSvgWindow(location, QString(WindowTitle::SvgViewer), [guard] {
        if (guard)
            guard->deleteLater();
    });
}
