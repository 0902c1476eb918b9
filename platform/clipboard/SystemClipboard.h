#pragma once

#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardSnapshot.h"

#include <QObject>

#include <functional>
#include <optional>

// A pasteboard: the desktop's clipboard (the general pasteboard) or a private
// named one. Representations are named by type identifiers
// ("public.utf8-plain-text", "public.png", ...).
//
// The change count moves on every change of content or owner and is cheap to
// read: poll it as often as needed. Reading another program's copy never
// blocks the caller: readContents() delivers it later on the caller's (GUI)
// thread. The synchronous accessors answer from the content already read and
// never wait.
class SystemClipboard : public QObject {
    Q_OBJECT
public:
    using SnapshotHandler = std::function<void(const ClipboardSnapshot&)>;
    using FetchHandler = std::function<void(bool fetched)>;

    explicit SystemClipboard(QObject* parent = nullptr);
    ~SystemClipboard() override;

    virtual QString name() const = 0;

    virtual qint64 changeCount() const = 0;

    // The content as far as it has been read. Its changeCount equals
    // changeCount() once the current content is ready (isContentReady()).
    virtual ClipboardSnapshot currentSnapshot() const = 0;
    bool isContentReady() const { return currentSnapshot().changeCount == changeCount(); }
    // Shortcuts into currentSnapshot(); empty while the content isn't ready.
    QStringList types() const;
    std::optional<QByteArray> data(const QString& type) const;
    std::optional<QString> string(const QString& type) const;

    // Hands the current content to the handler on the thread of the context
    // object (the GUI thread), once it has been read; never synchronously
    // inside this call. When the content changes while it is being read, the
    // handler receives the newer content. Nothing is called once the context
    // object is gone.
    virtual void readContents(QObject* context, SnapshotHandler handler) = 0;

    // Whether the content of a concealed copy (a password) is read at all.
    // Off by default: a concealed copy is then recognised from its list of
    // formats and reaches readers as its marker types only.
    virtual void setConcealedDataFetched(bool fetched) = 0;
    virtual bool isConcealedDataFetched() const = 0;

    // Empties the pasteboard (a deliberate clear). Returns the new change count.
    virtual qint64 clearContents() = 0;
    // Replaces the content by all these representations at once; this process
    // serves them from now on. Returns the new change count.
    virtual qint64 writeContent(const ClipboardContent& content) = 0;

    // For a paste: calls the handler with true once the program the paste is
    // for (the one with the keyboard focus) has fetched the content written
    // at that change count, with false when the time is up or the content
    // was replaced first. Called once, on the context object's thread, never
    // synchronously inside this call.
    virtual void notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                                   FetchHandler handler) = 0;
    // Whether the program a paste goes to now can be told: a program's
    // window has the keyboard focus (not no window, the root window or the
    // window manager's). Its fetch is then told apart from the reads of
    // others, and is worth waiting for.
    virtual bool canTellPasteTarget() const = 0;
    // The program a copy or paste key sent now goes to: the one whose window
    // has the keyboard focus, told as a copy's owner is (a copy it makes has
    // ClipboardSnapshot::owner the same program). Unknown when no program's
    // window has it (no window, the root window or the window manager's), or
    // when it can't be told. This implementation never tells.
    virtual ClipboardProgram programWithKeyboard() const;
    // For what follows a paste's keys (the keys the user typed after them,
    // the next step of a run), called right after those keys went out (the
    // display server has handled them): calls the handler once the program
    // with the keyboard has handled them. With true once it has fetched the
    // content written at that change count; with false once it has shown
    // that it handled them without fetching it (Ctrl+V scrolls in some
    // editors), once the content was replaced, or once the wait is over:
    // shortWaitMs for a program that can't be asked, longWaitMs while one
    // that can is behind or has begun to fetch. Called once, on the context
    // object's thread, never synchronously inside this call. This
    // implementation waits for the fetch, longWaitMs when the program can be
    // told (canTellPasteTarget()), else shortWaitMs.
    virtual void notifyWhenPasteHandled(qint64 changeCount, int shortWaitMs, int longWaitMs,
                                        QObject* context, FetchHandler handler);
    // For the paste keys after a write: runs `then` once the program with
    // the keyboard focus, when the write at that change count took the
    // clipboard from it, has handled that loss (until then its paste key
    // may paste its own copy from memory), or after a short wait for a
    // program that doesn't tell; at once in any other case, and at once when
    // that content has been replaced. Nothing runs once the context is gone.
    // This implementation runs it at once.
    virtual void afterFocusedOwnerLetGo(qint64 changeCount, QObject* context,
                                        std::function<void()> then);

Q_SIGNALS:
    // The content changed (another program copied, this process wrote, the
    // clipboard was emptied). Emitted on the GUI thread as soon as the change
    // is known.
    void changed(qint64 changeCount);
    // The content of that change count has been read (see currentSnapshot()).
    void contentReady(qint64 changeCount);
    // Another program's copy as it was read (in full, or the formats that
    // came of one whose read was cut short), or an emptied clipboard, in the
    // order of the changes, also when a newer change followed before the GUI
    // thread got to it: a reader that keeps every copy loses none while it is
    // busy. Not emitted for this process's writes.
    void contentRead(const ClipboardSnapshot& snapshot);
};
