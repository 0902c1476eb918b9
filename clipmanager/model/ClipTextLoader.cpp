/*
 * Turns a stored clip's text into what the editor shows, reading one clip at a time. load()
 * answers from the last result or fills a single waiting slot, from which startNext() hands the
 * request to a worker. When the result is back, it is kept and whatever is waiting starts.
 */
#include "clipmanager/model/ClipTextLoader.h"

#include "foundation/utilities/EditableText.h"
#include "menus/common/ClipReadOnWorker.h"
#include "menus/records/ClipDisplayContent.h"

#include <QPointer>

ClipTextLoader::ClipTextLoader(OpenReader openReader, QObject* parent)
    : QObject(parent), m_openReader(std::move(openReader))
{}

ClipTextLoader::~ClipTextLoader() = default;

std::optional<ClipTextLoader::Shown> ClipTextLoader::shownText(const ClipDictionary& dictionary,
                                                               bool showPasswordClip)
{
    std::optional<AttributedText> text =
        ClipDisplayContent::derive(dictionary, showPasswordClip).text;
    if (!text)
        return std::nullopt;
    // Text that fits keeps its attributes; the start of a larger one is handed over as plain text.
    if (EditableText::fitsWhole(text->string()))
        return Shown{std::move(*text), false};
    return Shown{AttributedText::plain(EditableText::shownStart(text->string())), true};
}

void ClipTextLoader::load(qint64 clipId, qint64 hashKey, bool showPasswordClip, Done done)
{
    if (m_last && m_last->clipId == clipId && m_last->hashKey == hashKey &&
        m_last->showPasswordClip == showPasswordClip) {
        m_next.reset();
        if (done)
            done(m_last->shown);
        return;
    }
    // Replaces a request still waiting, whose callback is dropped unrun: with A being read and B,
    // then C asked for, only C is read after A.
    m_next = Request{clipId, hashKey, showPasswordClip, std::move(done)};
    if (!m_busy)
        startNext();
}

void ClipTextLoader::startNext()
{
    if (!m_next || !m_openReader)
        return;
    Request request = std::move(*m_next);
    m_next.reset();
    m_busy = true;
    // The loader can be destroyed during the read, so the worker's function captures only values
    // and the result is dropped once this pointer is null.
    QPointer<ClipTextLoader> self(this);
    const qint64 clipId = request.clipId;
    const qint64 hashKey = request.hashKey;
    const bool showPassword = request.showPasswordClip;
    ClipReadOnWorker::read<std::optional<Shown>>(
        m_openReader, clipId,
        [hashKey, showPassword](const std::optional<Clip>& stored) -> std::optional<Shown> {
            if (!stored || stored->hashKey.value_or(0) != hashKey || !stored->hasDataDictionary())
                return std::nullopt;
            return shownText(stored->clipDictionary(), showPassword);
        },
        [self, clipId, hashKey, showPassword,
         done = std::move(request.done)](const std::optional<Shown>& shown) {
            if (!self)
                return;
            // Cleared before done runs, so that a load() called from within done can start its
            // read.
            self->m_busy = false;
            if (shown)
                self->m_last = Read{clipId, hashKey, showPassword, *shown};
            // A clip asked for meanwhile is what the user looks at now.
            if (shown && !self->m_next && done)
                done(*shown);
            self->startNext();
        });
}
