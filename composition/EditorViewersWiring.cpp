#include "composition/EditorViewersWiring.h"

#include "clipmanager/viewers/ClipViewerProvider.h"
#include "editors/csv/CSVView.h"
#include "editors/svg/SvgWebView.h"
#include "editors/viewers/EditorViewers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "menus/actions/ClipMenuActionServices.h"

std::unique_ptr<EditorViewers> wireEditorViewers(ClipViewerProvider& viewers,
                                                 ClipActionWindows& actionWindows,
                                                 TemporaryFiles& temporaryFiles)
{
    auto editors = std::make_unique<EditorViewers>(temporaryFiles);
    EditorViewers* made = editors.get();

    viewers.registerViewer(ClipKind::CSV,
                           [made](const ClipViewerRequest& request, QWidget* parent) -> QWidget* {
                               return made->makeCSVViewer(request.content, parent);
                           });
    viewers.registerViewer(
        ClipKind::SVG, [made](const ClipViewerRequest& request, QWidget* parent) -> QWidget* {
            SvgWebView* viewer = made->makeSVGViewer(request.content, parent);
            if (request.loadingChanged)
                QObject::connect(viewer, &SvgWebView::isLoadingChanged, viewer,
                                 request.loadingChanged);
            if (request.errorChanged)
                QObject::connect(viewer, &SvgWebView::errorChanged, viewer, request.errorChanged);
            return viewer;
        });

    actionWindows.openSVG = [made](const QString& svgURL) { made->openSVGEditor(svgURL); };
    return editors;
}
