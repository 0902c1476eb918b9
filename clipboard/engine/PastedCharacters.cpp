/*
 * Chooses by size between counting a paste's characters at once and keeping the content for a
 * worker, then delivers the count either way through one callback.
 */
#include "clipboard/engine/PastedCharacters.h"

#include "clipboard/engine/ClipText.h"
#include "foundation/utilities/TextHelpers.h"
#include "platform/core/Dispatch.h"

#include <QObject>
#include <QPointer>

PastedCharacters PastedCharacters::ofText(const QString& text)
{
    if (text.size() <= kCountedAtOnce)
        return PastedCharacters(characterCount(text));
    PastedCharacters later;
    later.m_text = text;
    return later;
}

PastedCharacters PastedCharacters::ofClip(const ClipDictionary& dictionary)
{
    // All representations add up here, so a short text beside a large image is also counted later.
    qsizetype bytes = 0;
    for (const QByteArray& data : dictionary)
        bytes += data.size();
    if (bytes <= kCountedAtOnce)
        return PastedCharacters(clipTextCharacterCount(dictionary));
    PastedCharacters later;
    later.m_clip = dictionary;
    return later;
}

void PastedCharacters::count(QObject* context, std::function<void(qsizetype)> counted) const
{
    if (!countsLater()) {
        counted(m_count);
        return;
    }
    // The lambda holds its own copies, so this object may be gone before the worker ends.
    QPointer<QObject> guard(context);
    Dispatch::global([text = m_text, clip = m_clip, guard, counted = std::move(counted)] {
        // Exactly one of the two is set here.
        const qsizetype characters = text ? characterCount(*text) : clipTextCharacterCount(*clip);
        Dispatch::mainAsync([guard, counted, characters] {
            if (guard)
                counted(characters);
        });
    });
}
