#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// The desktop around the clipboard engine: the gates every paste passes,
// the sounds it plays, the screen under the mouse and the opening of files.
// The composition root provides it; tests plug in their own.
class ClipboardEnvironment {
public:
    virtual ~ClipboardEnvironment() = default;

    // The accessibility gate: true when synthetic key presses may be sent.
    // When they may not, the user has been told (and the program may be on
    // its way out); the caller does nothing further.
    virtual bool passesAccessibilityGate() = 0;
    // The same test without telling anybody.
    virtual bool isAccessibilityTrusted() const = 0;
    // The excluded-application gate: the application in front is one the
    // user excluded ("ExcludedAppsList").
    virtual bool isFrontmostAppExcluded() = 0;

    // The paste sound, when "PasteSound" is on.
    virtual void playPasteSound() = 0;
    // The sound of each step of a multiple paste, when "MultiplePasteSound"
    // is on.
    virtual void playMultiplePasteSound() = 0;
    // A named sound at a volume from 0 to 1; an unknown name plays nothing.
    virtual void playSound(const QString& name, float volume) = 0;

    // The geometry of the screen the mouse is on, in Qt's global (y-down)
    // coordinates, with the mouse position; none when no screen has it.
    virtual std::optional<QRect> screenWithMouse(QPoint* mouse) const = 0;

    // Opens a file with the desktop's default application for its type.
    // False when nothing could be started.
    virtual bool openFile(const QString& path) = 0;
    // A private file for handing text to another program: a unique name in
    // the program's own temporary folder, removed when the program quits.
    // Empty when it could not be written.
    virtual QString writeTemporaryTextFile(const QString& text) = 0;
};
