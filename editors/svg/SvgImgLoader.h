#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QVariant>

#include <optional>

// Turns the location of an SVG (a file URL, a file path or a web URL) into
// the HTML page that shows it: the inline document, which holds the SVG's
// markup and a script that scales the drawing to fill the view with its
// proportions kept, or, for a web location, a page whose only content is an
// image element pointing there.
//
// The inline document carries a content security policy: only its own
// script runs (scripts and event handlers inside the SVG never do), and it
// loads images, styles and fonts only from the page's own address, which
// serves the SVG's folder.
class SvgImgLoader {
public:
    // A loader, or none ("Invalid URL format") when the text is not a URL.
    static std::optional<SvgImgLoader> create(const QString& location);

    // The parsed location as an absolute URL string.
    QString urlToLoad;

    // The file the inline document is made from.
    QString filePath() const;
    // The inline document, read from the file again at every call; empty
    // (after one console line) when the file cannot be read as UTF-8.
    QString htmlString() const;
    // The page of one image element for a web location.
    QString imageTagPage() const;

    // The text of the inline document's own script, for its policy.
    static QString pageScript();

private:
    SvgImgLoader() = default;
};

// How an SVG page loads and what its scripts answer, for whoever works on
// the pages ("tessarine.svgpage.debug=true" in QT_LOGGING_RULES shows it);
// the console of a user sees only the scripts' errors.
Q_DECLARE_LOGGING_CATEGORY(lcSvgPage)

// The completion of a script run in an SVG page: "JavaScript error: " with
// the error, one console line, else "JavaScript result: " with the value
// ("nil" when there is none) in the SVG pages' debugging lines.
void logJavaScriptResult(const QVariant& result,
                         const std::optional<QString>& error = std::nullopt);
