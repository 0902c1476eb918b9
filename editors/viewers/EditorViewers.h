#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CSVView;
class HostedWebPage;
class TemporaryFiles;
class WebHelperClient;
class QWidget;

// Makes the CSV grid and the SVG viewer that the clip manager shows, and the
// SVG windows of the clip action menu. The SVG pages are drawn by the web
// helper; the viewer is its page inside the clip manager. SVG text given in
// place of a location is put in a private temporary file first, removed when
// its viewer or window goes.
class EditorViewers : public QObject {
    Q_OBJECT
public:
    EditorViewers(TemporaryFiles& temporaryFiles, WebHelperClient& webPages,
                  QObject* parent = nullptr);
    ~EditorViewers() override;

    // The grid of a CSV clip's file URL; null when the text is not a URL.
    CSVView* makeCSVViewer(const QString& fileURL, QWidget* parent);
    // The viewer of an SVG clip's location or SVG text, with a fresh view model.
    HostedWebPage* makeSvgViewer(const QString& svgStrURL, QWidget* parent);
    // A new SVG window, shown in front.
    void openSvgEditor(const QString& svgURL);

private:
    // The location to load: SVG text goes to a temporary file that lives as
    // long as `user`.
    QString svgLocation(const QString& svgStrURL, QObject* user);

    TemporaryFiles& m_temporaryFiles;
    WebHelperClient& m_webPages;
};

// Whether an SVG clip's text is the SVG itself rather than its location.
bool isSvgMarkup(const QString& text);
