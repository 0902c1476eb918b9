#pragma once

#include <memory>

class ClipViewerProvider;
class EditorViewers;
class TemporaryFiles;
class WebHelperClient;
struct ClipActionWindows;

// Plugs the editors' viewers in: the CSV grid and the SVG viewer into the
// clip manager's viewers by kind, and the SVG window into the clip action
// menu; the web helper draws the SVG pages. The returned object must go
// before the temporary files and the web helper's client.
std::unique_ptr<EditorViewers> wireEditorViewers(ClipViewerProvider& viewers,
                                                 ClipActionWindows& actionWindows,
                                                 TemporaryFiles& temporaryFiles,
                                                 WebHelperClient& webPages);
