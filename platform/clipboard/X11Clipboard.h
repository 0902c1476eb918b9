#pragma once

#include "platform/clipboard/SystemClipboard.h"

#include <memory>

class Settings;

// The desktop's clipboard (the X11 CLIPBOARD selection) as the general
// pasteboard. Another program's copy is noticed the moment the X server
// announces it and is read at once on a worker thread with a connection of
// its own; our own content is served by a thread of its own. When the program
// that copied exits, its content stays: this process keeps serving what it
// held (never after a deliberate clear, never concealed or transient data).
class X11Clipboard : public SystemClipboard {
    Q_OBJECT
public:
    explicit X11Clipboard(QObject* parent = nullptr);
    ~X11Clipboard() override;

    // False without an X11 display (or without XFIXES): then the pasteboard
    // holds only what this process writes.
    bool isValid() const;

    // Formats larger than this are left out of a read (one console line).
    void setMaximumTypeSize(qint64 bytes);
    qint64 maximumTypeSize() const;
    // Takes the limit from the setting "ClipboardFormatSizeLimit" (whole
    // megabytes, 100 when it is unset or not a positive number), now and
    // whenever it changes.
    void followSizeLimitSetting(Settings& settings);
    static constexpr const char* kSizeLimitSetting = "ClipboardFormatSizeLimit";
    static constexpr qint64 kDefaultSizeLimitMegabytes = 100;
    // How long to wait for an owner's answer (to the list of formats, to a
    // format that is no picture, to each part of one sent in parts) before it
    // is abandoned.
    void setReadTimeout(int milliseconds);
    int readTimeout() const;
    // The same for a picture (raster image, PDF, SVG), which owners often
    // make only when asked: seconds for a large one. A copy whose picture
    // never comes, and that has no plain text, is not kept.
    void setPictureReadTimeout(int milliseconds);
    int pictureReadTimeout() const;

    QString name() const override;
    qint64 changeCount() const override;
    ClipboardSnapshot currentSnapshot() const override;
    void readContents(QObject* context, SnapshotHandler handler) override;
    void setConcealedDataFetched(bool fetched) override;
    bool isConcealedDataFetched() const override;
    qint64 clearContents() override;
    qint64 writeContent(const ClipboardContent& content) override;
    void notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                           FetchHandler handler) override;
    bool canTellPasteTarget() const override;
    ClipboardProgram programWithKeyboard() const override;
    // The program with the keyboard is sent a _NET_WM_PING after the keys:
    // an answer with no request for the content before it means it handled
    // them without fetching; one that answers no ping gets shortWaitMs.
    void notifyWhenPasteHandled(qint64 changeCount, int shortWaitMs, int longWaitMs,
                                QObject* context, FetchHandler handler) override;
    // The program with the keyboard is asked with a _NET_WM_PING, which it
    // answers once it has come to it, its loss before it; one that answers
    // no ping is given kUnpingableWaitMs. Either is waited for
    // kLetGoWaitMs at most: a paste into a hung program goes out all the
    // same.
    void afterFocusedOwnerLetGo(qint64 changeCount, QObject* context,
                                std::function<void()> then) override;
    static constexpr int kLetGoWaitMs = 1500;
    static constexpr int kUnpingableWaitMs = 200;

    // For a paste into a program whose paste key may read the primary
    // selection instead of the clipboard (xterm): puts the content this
    // process has on the clipboard on the primary selection as well, until
    // a program has fetched it from either (which counts as a fetch of the
    // clipboard's content), the clipboard changed or timeoutMs passed; then
    // the primary selection gets back what it held. False when the
    // clipboard holds no content of this process's or the primary selection
    // can't be taken.
    bool lendToPrimarySelection(int timeoutMs);

private:
    struct Private;
    void contentArrived(qint64 changeCount);
    void contentFetched(qint64 changeCount);
    void pasteNotFetched(qint64 changeCount);
    void pasteUnasked(qint64 changeCount);
    void finishFetch(qsizetype index, bool fetched);
    void countChanged(qint64 changeCount);
    qint64 replaceContent(const ClipboardContent& content);
    void endPrimaryLoan();
    void finishLetGo();

    std::unique_ptr<Private> d;
};
