#pragma once

#include <QString>

class Clip;
class Settings;

// The kinds of clips the menus show, as the settings "ShowTextClip",
// "ShowImageClip", "ShowURLClip", "ShowPDFClip" and "ShowCSVClip" say (one
// not written yet has its first value, shown). A category not among them is
// always shown.
struct ShownClipKinds {
    bool text = true;
    bool image = true;
    bool url = true;
    bool pdf = true;
    bool csv = true;

    static ShownClipKinds fromSettings(const Settings& settings);
    bool shows(const QString& category) const;
};

// Whether the menus can list the clip at all: it has data and a kind they
// know. A clip without either stays in the store, unlisted.
bool isListableClip(const Clip& clip);

// The one numbering of the menus' rows and of the numbered paste: in a clip
// set, newest first, the listable clips of a shown kind, and the system clip
// (the newest clip of "History") whatever its kind, are numbered 0, 1, 2 ...
// Every other clip has no row and no number, so the row labelled 3 is the
// clip Super+3 pastes.
bool isNumberedClip(const Clip& clip, const ShownClipKinds& kinds);
