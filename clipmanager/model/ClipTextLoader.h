#pragma once

#include "menus/records/AttributedText.h"
#include "store/model/ClipDictionary.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class ClipStoreReader;

// Reads the text of a clip too large to read on the GUI thread
// (Clip::readsTextLater()) on a worker with a store connection of its own,
// and hands the GUI thread what the editor is to show of it: the whole text
// when the editor takes it whole (EditableText::fitsWhole()), else its start.
// The clip's data is let go on the worker. One clip is read at a time, and
// of the clips asked for meanwhile only the latest: choosing one large clip
// after another holds one of them at a time, not all.
class ClipTextLoader : public QObject {
    Q_OBJECT
public:
    using OpenReader = std::function<std::unique_ptr<ClipStoreReader>()>;

    // What the editor shows of a clip's text.
    struct Shown {
        AttributedText text;
        // The text is the start of a larger one, shown read-only.
        bool part = false;
    };
    using Done = std::function<void(const Shown&)>;

    explicit ClipTextLoader(OpenReader openReader, QObject* parent = nullptr);
    ~ClipTextLoader() override;

    // Reads the stored clip and hands `done` what to show of its text, on
    // the GUI thread. Nothing is handed over when the clip is gone, no longer
    // has that hash (a newer record asks again), has no text, or another
    // clip was asked for meanwhile. The clip read last is kept: asked for
    // again (a reload of the window), it is handed over at once.
    void load(qint64 clipId, qint64 hashKey, bool showPasswordClip, Done done);
    // Whether a read is under way.
    bool isBusy() const { return m_busy; }

    // What the editor shows of the text of the data; none when it has no
    // text. Any thread.
    static std::optional<Shown> shownText(const ClipDictionary& dictionary, bool showPasswordClip);

private:
    struct Request {
        qint64 clipId = 0;
        qint64 hashKey = 0;
        bool showPasswordClip = false;
        Done done;
    };
    struct Read {
        qint64 clipId = 0;
        qint64 hashKey = 0;
        bool showPasswordClip = false;
        Shown shown;
    };
    void startNext();

    OpenReader m_openReader;
    std::optional<Request> m_next;
    std::optional<Read> m_last;
    bool m_busy = false;
};
