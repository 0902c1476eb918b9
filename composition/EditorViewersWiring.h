#pragma once

#include <memory>

class ClipViewerProvider;
class EditorViewers;
class TemporaryFiles;
struct ClipActionWindows;

// Plugs the editors' viewers in: the CSV grid and the SVG viewer into the
// clip manager's viewers by kind, and the SVG window into the clip action
// menu. The returned object owns what they make; it must go before the
// temporary files, and after the windows that show the viewers.
std::unique_ptr<EditorViewers> wireEditorViewers(ClipViewerProvider& viewers,
                                                 ClipActionWindows& actionWindows,
                                                 TemporaryFiles& temporaryFiles);
