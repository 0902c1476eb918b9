#pragma once

#include <QString>
#include <QStringList>

// The application's named sounds: "Morse" after a paste, "Purr" after a
// multiple paste, and the titles the sound pop-ups of the preferences offer.
// Playing never waits for the sound; a name without a sound ("None", or one
// we do not have) plays nothing. Without a sound server the program stays
// silent and says so once on the console.
class Sound {
public:
    virtual ~Sound() = default;

    // The fifteen titles of the sound pop-ups, in their order: "None", then
    // the fourteen sounds.
    static QStringList titles();
    // True for the fourteen titles that have a sound.
    static bool exists(const QString& name);
    // Where a sound's WAV file lives among the application's resources.
    static QString resourcePath(const QString& name);

    // Plays the sound at a volume from 0 to 1 (1: its own level).
    virtual void play(const QString& name, float volume = 1.0f) = 0;
};
