/*
 * Appends each request unchanged to a public list, from which names() copies the names.
 */
#include "tests/fakes/FakeSound.h"

void FakeSound::play(const QString& name, float volume)
{
    played.append({name, volume});
}

QStringList FakeSound::names() const
{
    QStringList result;
    for (const auto& entry : played)
        result.append(entry.first);
    return result;
}
