#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CSVView;
class SvgWebView;
class SVGEditor;
class SVGPageProfile;
class TemporaryFiles;
class QWidget;

// Makes the CSV grid and the SVG viewer that the clip manager shows, and the
// SVG windows of the clip action menu. The web engine starts only when the
// first SVG is shown; its pages are all closed before it goes. SVG text given
// in place of a location is put in a private temporary file first, removed
// when its viewer or window goes.
class EditorViewers : public QObject {
    Q_OBJECT
public:
    explicit EditorViewers(TemporaryFiles& temporaryFiles, QObject* parent = nullptr);
    ~EditorViewers() override;

    // The grid of a CSV clip's file URL; null when the text is not a URL.
    CSVView* makeCSVViewer(const QString& fileURL, QWidget* parent);
    // The viewer of an SVG clip's location or SVG text, with a fresh view model.
    SvgWebView* makeSVGViewer(const QString& svgStrURL, QWidget* parent);
    // A new SVG window, shown in front.
    SVGEditor* openSVGEditor(const QString& svgURL);

private:
    SVGPageProfile& pages();
    // A widget with pages on the profile, closed before the profile goes.
    void track(QWidget* widget);
    // The location to load: SVG text goes to a temporary file that lives as
    // long as `user`.
    QString svgLocation(const QString& svgStrURL, QObject* user);

    TemporaryFiles& m_temporaryFiles;
    SVGPageProfile* m_pages = nullptr;
    QList<QPointer<QWidget>> m_svgWidgets;
};

// Whether an SVG clip's text is the SVG itself rather than its location.
bool isSVGMarkup(const QString& text);
