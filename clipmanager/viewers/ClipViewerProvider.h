#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// What the detail pane hands over when it asks for the viewer of a clip.
struct ClipViewerRequest {
    // The clip's kind: "CSV", "SVG", ...
    QString kind;
    // The clip's content for the viewer: for "CSV" its file URL, for "SVG"
    // its file or web URL or, for an SVG clip without a file, its SVG text.
    QString content;
    // Reports of viewers that load (the SVG viewer): a page load started
    // (true) or ended (false), and the error of the last failed load (empty
    // when a new load clears it). Either may be left unset.
    std::function<void(bool loading)> loadingChanged;
    std::function<void(const QString& error)> errorChanged;
};

// How the clip manager's detail pane gets the viewers of the editors layer
// (which sits above it): the composition root registers one factory per
// kind, the pane asks by kind each time it builds its content. A factory
// returns a new widget, owned by `parent`, or null when it cannot show the
// content (a "CSV" content that is not a URL); a kind without a factory
// gives null too, and the pane then shows what it shows for other kinds.
class ClipViewerProvider {
public:
    using Factory = std::function<QWidget*(const ClipViewerRequest& request, QWidget* parent)>;

    void registerViewer(const QString& kind, Factory factory)
    {
        m_factories.insert(kind, std::move(factory));
    }

    bool hasViewer(const QString& kind) const { return m_factories.contains(kind); }

    QWidget* makeViewer(const ClipViewerRequest& request, QWidget* parent) const
    {
        const auto factory = m_factories.constFind(request.kind);
        return factory == m_factories.cend() ? nullptr : (*factory)(request, parent);
    }

private:
    QHash<QString, Factory> m_factories;
};
