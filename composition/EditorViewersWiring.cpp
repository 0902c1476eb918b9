/*
 * Registers makers of CSV and SVG viewers by clip kind and sets the action that opens an SVG
 * window, all served by one EditorViewers object. The makers run later, on request, and reach that
 * object through a bare pointer, so none may be called once the caller has let it go.
 */
#include "composition/EditorViewersWiring.h"

#include "clipmanager/viewers/ClipViewerProvider.h"
#include "editors/csv/CSVView.h"
#include "editors/viewers/EditorViewers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "platform/web/HostedWebPage.h"

std::unique_ptr<EditorViewers> wireEditorViewers(ClipViewerProvider& viewers,
                                                 ClipActionWindows& actionWindows,
                                                 TemporaryFiles& temporaryFiles,
                                                 WebHelperClient& webPages)
{
    auto editors = std::make_unique<EditorViewers>(temporaryFiles, webPages);
    // Stays valid after the return, which moves the ownership to the caller and leaves the object
    // where it is.
    EditorViewers* made = editors.get();

    viewers.registerViewer(ClipKind::CSV,
                           [made](const ClipViewerRequest& request, QWidget* parent) -> QWidget* {
                               return made->makeCSVViewer(request.content, parent);
                           });
    viewers.registerViewer(ClipKind::Svg,
                           [made](const ClipViewerRequest& request, QWidget* parent) -> QWidget* {
                               HostedWebPage* viewer = made->makeSvgViewer(request.content, parent);
                               // Either callback may be empty and is then left unconnected, as
                               // calling an empty std::function throws. The viewer is also the
                               // context, so the connections go with it.
                               if (request.loadingChanged)
                                   QObject::connect(viewer, &HostedWebPage::loadingChanged, viewer,
                                                    request.loadingChanged);
                               if (request.errorChanged)
                                   QObject::connect(viewer, &HostedWebPage::errorChanged, viewer,
                                                    request.errorChanged);
                               return viewer;
                           });

    actionWindows.openSvg = [made](const QString& svgURL) { made->openSvgEditor(svgURL); };
    return editors;
}
