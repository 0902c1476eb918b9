#include "platform/clipboard/X11Clipboard.h"

#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11PrimaryLoan.h"
#include "platform/clipboard/X11SelectionOwner.h"
#include "platform/clipboard/X11SelectionReader.h"
#include "platform/core/Settings.h"
#include "platform/x11/XcbConnection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct PendingRead {
    QPointer<QObject> context;
    SystemClipboard::SnapshotHandler handler;
};

struct PendingFetch {
    qint64 changeCount = 0;
    QPointer<QObject> context;
    SystemClipboard::FetchHandler handler;
    QTimer* timer = nullptr;
    // For what follows a paste's keys (notifyWhenPasteHandled()): the wait
    // for a program that can't be asked, from `since`.
    std::optional<int> shortWaitMs;
    QElapsedTimer since;
};

struct PendingPaste {
    QPointer<QObject> context;
    std::function<void()> then;
};

// Whether an exited owner's content may be kept: a complete read of that very
// copy, not concealed, not transient, with something in it.
bool mayKeep(const ClipboardSnapshot& snapshot)
{
    return snapshot.complete && !snapshot.ownContent && !snapshot.concealed &&
           !snapshot.content.hasType(QString::fromLatin1(ClipboardTypeIds::Transient)) &&
           snapshot.content.byteCount() > 0;
}

} // namespace

struct X11Clipboard::Private {
    // Shared with the two threads; every change of count and content happens
    // under the lock, so a read result is stored only for the count it was
    // made for.
    mutable std::mutex lock;
    std::atomic<qint64> changeCount{0};
    ClipboardSnapshot snapshot;
    std::atomic<bool> fetchConcealed{false};
    std::atomic<qint64> maxBytes{X11Clipboard::kDefaultSizeLimitMegabytes * 1024 * 1024};
    std::atomic<int> timeoutMs{X11SelectionReader::Limits().timeoutMs};
    std::atomic<int> pictureTimeoutMs{X11SelectionReader::Limits().pictureTimeoutMs};

    // The read worker.
    std::condition_variable wake;
    qint64 requested = -1;
    // The window that owns the copy to read (none: whoever owns it).
    quint32 requestedOwner = 0;
    quint32 currentOwner = 0;
    std::atomic<bool> quit{false};
    bool readerStarted = false;
    std::thread reader;
    // The worker's reader while it runs: woken from its wait for late
    // answers (see X11SelectionReader) when there is work.
    X11SelectionReader* lateAnswers = nullptr;

    std::unique_ptr<X11SelectionOwner> owner;
    bool readerValid = false;

    // GUI thread only.
    QList<PendingRead> pendingReads;
    QList<PendingFetch> pendingFetches;
    qint64 lastFetched = -1;
    // The primary selection, made at the first loan; the loan's end.
    std::unique_ptr<X11PrimaryLoan> primary;
    QTimer* loanEnd = nullptr;
    // Asks who has the keyboard focus; opened when first asked.
    std::unique_ptr<XcbConnection> focusAsker;
    // The write that took the clipboard from the program with the keyboard
    // (none: -1), while that program may not have handled its loss yet; the
    // pastes that wait for it, and the bound of the wait.
    qint64 letGoCount = -1;
    QList<PendingPaste> letGoPastes;
    QTimer* letGoBound = nullptr;

    // Under the lock.
    void requestRead(qint64 count, quint32 owner)
    {
        requested = count;
        requestedOwner = owner;
        wake.notify_one();
        if (lateAnswers)
            lateAnswers->wake();
    }
};

X11Clipboard::X11Clipboard(QObject* parent)
    : SystemClipboard(parent), d(std::make_unique<Private>())
{
    d->snapshot.changeCount = 0;

    X11SelectionOwner::Callbacks callbacks;
    callbacks.foreignChange = [this](X11SelectionOwner::ForeignChange change, quint32 owner) {
        qint64 count = 0;
        {
            std::lock_guard guard(d->lock);
            count = ++d->changeCount;
            d->currentOwner = owner;
            if (change == X11SelectionOwner::ForeignChange::Copied) {
                d->requestRead(count, owner);
            } else {
                // Emptied: nothing to read.
                d->snapshot = ClipboardSnapshot();
                d->snapshot.changeCount = count;
                QMetaObject::invokeMethod(
                    this, [this, emptied = d->snapshot] { Q_EMIT contentRead(emptied); },
                    Qt::QueuedConnection);
            }
        }
        QMetaObject::invokeMethod(
            this, [this, count] { countChanged(count); }, Qt::QueuedConnection);
        if (change != X11SelectionOwner::ForeignChange::Copied)
            QMetaObject::invokeMethod(
                this, [this, count] { contentArrived(count); }, Qt::QueuedConnection);
    };
    callbacks.fetched = [this](qint64 count) {
        QMetaObject::invokeMethod(
            this, [this, count] { contentFetched(count); }, Qt::QueuedConnection);
    };
    callbacks.pasteNotFetched = [this](qint64 count) {
        QMetaObject::invokeMethod(
            this, [this, count] { pasteNotFetched(count); }, Qt::QueuedConnection);
    };
    callbacks.pasteUnasked = [this](qint64 count) {
        QMetaObject::invokeMethod(
            this, [this, count] { pasteUnasked(count); }, Qt::QueuedConnection);
    };
    callbacks.caughtUp = [this](qint64 count) {
        QMetaObject::invokeMethod(
            this,
            [this, count] {
                if (d->letGoCount == count)
                    finishLetGo();
            },
            Qt::QueuedConnection);
    };
    callbacks.contentToKeep = [this]() -> std::optional<X11SelectionOwner::KeptContent> {
        std::lock_guard guard(d->lock);
        if (d->snapshot.changeCount != d->changeCount || !mayKeep(d->snapshot))
            return std::nullopt;
        return X11SelectionOwner::KeptContent{d->snapshot.content, d->snapshot.changeCount};
    };

    // The reader first, so a change announced at once finds it.
    d->reader = std::thread([this] {
        X11SelectionReader reader;
        {
            std::lock_guard guard(d->lock);
            d->readerValid = reader.isValid();
            d->readerStarted = true;
            d->lateAnswers = &reader;
        }
        const auto forgetReader = qScopeGuard([this] {
            std::lock_guard guard(d->lock);
            d->lateAnswers = nullptr;
        });
        d->wake.notify_all();
        for (;;) {
            qint64 target = 0;
            quint32 owner = 0;
            {
                std::unique_lock guard(d->lock);
                const auto work = [this] { return d->quit || d->requested >= 0; };
                // Between reads, owners that answer late are let finish.
                while (!work()) {
                    if (!reader.awaitsLateAnswers()) {
                        d->wake.wait(guard, work);
                        break;
                    }
                    guard.unlock();
                    reader.takeLateAnswers();
                    guard.lock();
                }
                if (d->quit)
                    return;
                target = std::exchange(d->requested, -1);
                owner = d->requestedOwner;
                if (target != d->changeCount)
                    continue;
            }
            X11SelectionReader::Limits limits;
            limits.timeoutMs = d->timeoutMs;
            limits.pictureTimeoutMs = d->pictureTimeoutMs;
            limits.maxBytesPerType = d->maxBytes;
            limits.fetchConcealed = d->fetchConcealed;
            // Read from the window that made this copy: once another has
            // taken the clipboard, this copy is gone (its own read follows).
            ClipboardSnapshot snapshot = reader.read(
                limits, [this, target] { return d->changeCount != target || d->quit; },
                xcb_window_t(owner));
            snapshot.changeCount = target;
            // Every copy read is handed on, in order, even when a newer one
            // has come meanwhile: one whose read the newer copy cut short
            // with the formats that had come.
            if (snapshot.complete || !snapshot.content.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, snapshot] { Q_EMIT contentRead(snapshot); }, Qt::QueuedConnection);
            {
                std::lock_guard guard(d->lock);
                if (d->changeCount != target)
                    continue; // a newer change is being read already
                d->snapshot = snapshot;
            }
            QMetaObject::invokeMethod(
                this, [this, target] { contentArrived(target); }, Qt::QueuedConnection);
        }
    });
    {
        std::unique_lock guard(d->lock);
        d->wake.wait(guard, [this] { return d->readerStarted; });
    }

    d->owner = std::make_unique<X11SelectionOwner>(std::move(callbacks));
    if (d->owner->isValid() && d->owner->foreignOwnerAtStart()) {
        std::lock_guard guard(d->lock);
        d->requestRead(0, 0);
    }
}

X11Clipboard::~X11Clipboard()
{
    d->primary.reset();
    d->owner.reset();
    {
        std::lock_guard guard(d->lock);
        d->quit = true;
        if (d->lateAnswers)
            d->lateAnswers->wake();
    }
    d->wake.notify_all();
    if (d->reader.joinable())
        d->reader.join();
}

bool X11Clipboard::isValid() const
{
    std::lock_guard guard(d->lock);
    return d->readerValid && d->owner && d->owner->isValid();
}

void X11Clipboard::setMaximumTypeSize(qint64 bytes)
{
    d->maxBytes = bytes;
}

qint64 X11Clipboard::maximumTypeSize() const
{
    return d->maxBytes;
}

void X11Clipboard::followSizeLimitSetting(Settings& settings)
{
    const QString key = QString::fromLatin1(kSizeLimitSetting);
    auto apply = [this, &settings, key] {
        qint64 megabytes = settings.integerForKey(key);
        // More than a terabyte is no limit a setting means; it would overflow.
        if (megabytes < 1 || megabytes > 1024 * 1024)
            megabytes = kDefaultSizeLimitMegabytes;
        setMaximumTypeSize(megabytes * 1024 * 1024);
    };
    apply();
    connect(&settings, &Settings::changed, this, [apply, key](const QString& changed) {
        if (changed == key)
            apply();
    });
}

void X11Clipboard::setReadTimeout(int milliseconds)
{
    d->timeoutMs = milliseconds;
}

int X11Clipboard::readTimeout() const
{
    return d->timeoutMs;
}

void X11Clipboard::setPictureReadTimeout(int milliseconds)
{
    d->pictureTimeoutMs = milliseconds;
}

int X11Clipboard::pictureReadTimeout() const
{
    return d->pictureTimeoutMs;
}

QString X11Clipboard::name() const
{
    return QStringLiteral("general");
}

qint64 X11Clipboard::changeCount() const
{
    return d->changeCount.load(std::memory_order_relaxed);
}

ClipboardSnapshot X11Clipboard::currentSnapshot() const
{
    std::lock_guard guard(d->lock);
    return d->snapshot;
}

void X11Clipboard::readContents(QObject* context, SnapshotHandler handler)
{
    d->pendingReads.append({context, std::move(handler)});
    bool ready = false;
    {
        std::lock_guard guard(d->lock);
        ready = d->snapshot.changeCount == d->changeCount || !d->readerValid;
    }
    if (ready) {
        const qint64 count = changeCount();
        QTimer::singleShot(0, this, [this, count] { contentArrived(count); });
    }
}

void X11Clipboard::setConcealedDataFetched(bool fetched)
{
    if (d->fetchConcealed.exchange(fetched) == fetched || !fetched)
        return;
    // A concealed copy read without its data is read again, now in full.
    qint64 count = -1;
    {
        std::lock_guard guard(d->lock);
        if (d->snapshot.changeCount == d->changeCount && d->snapshot.concealedDataWithheld) {
            count = ++d->changeCount;
            d->snapshot.changeCount = -1;
            d->requestRead(count, d->currentOwner);
        }
    }
    if (count >= 0) {
        QMetaObject::invokeMethod(
            this, [this, count] { countChanged(count); }, Qt::QueuedConnection);
    }
}

bool X11Clipboard::isConcealedDataFetched() const
{
    return d->fetchConcealed;
}

qint64 X11Clipboard::clearContents()
{
    return replaceContent({});
}

qint64 X11Clipboard::writeContent(const ClipboardContent& content)
{
    return replaceContent(content);
}

qint64 X11Clipboard::replaceContent(const ClipboardContent& content)
{
    qint64 count = 0;
    const X11SelectionOwner::Takeover takeover = d->owner->own(content, [this, &content, &count] {
        std::lock_guard guard(d->lock);
        count = ++d->changeCount;
        d->snapshot = ClipboardSnapshot();
        d->snapshot.changeCount = count;
        d->snapshot.content = content;
        d->snapshot.ownContent = true;
        return count;
    });
    // Pastes that waited for an earlier write go now; this one's may wait.
    finishLetGo();
    if (takeover != X11SelectionOwner::Takeover::Other) {
        if (!d->letGoBound) {
            d->letGoBound = new QTimer(this);
            d->letGoBound->setSingleShot(true);
            connect(d->letGoBound, &QTimer::timeout, this, &X11Clipboard::finishLetGo);
        }
        d->letGoCount = count;
        d->letGoBound->start(takeover == X11SelectionOwner::Takeover::Pinged ? kLetGoWaitMs
                                                                             : kUnpingableWaitMs);
    }
    // Announced on a later turn: the writer adopts the new count first.
    QMetaObject::invokeMethod(
        this, [this, count] { countChanged(count); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, count] { contentArrived(count); }, Qt::QueuedConnection);
    return count;
}

void X11Clipboard::notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                                     FetchHandler handler)
{
    const bool current = changeCount == this->changeCount();
    if (!current || d->lastFetched == changeCount) {
        const bool fetched = d->lastFetched == changeCount;
        QTimer::singleShot(0, context,
                           [handler = std::move(handler), fetched] { handler(fetched); });
        return;
    }
    PendingFetch fetch{changeCount, context, std::move(handler), new QTimer(this), {}, {}};
    fetch.timer->setSingleShot(true);
    QTimer* timer = fetch.timer;
    connect(timer, &QTimer::timeout, this, [this, timer] {
        for (qsizetype i = 0; i < d->pendingFetches.size(); ++i) {
            if (d->pendingFetches.at(i).timer == timer) {
                finishFetch(i, false);
                return;
            }
        }
    });
    d->pendingFetches.append(std::move(fetch));
    timer->start(timeoutMs);
}

void X11Clipboard::notifyWhenPasteHandled(qint64 changeCount, int shortWaitMs, int longWaitMs,
                                          QObject* context, FetchHandler handler)
{
    const bool waits = changeCount == this->changeCount() && d->lastFetched != changeCount;
    // A program behind gets the long wait until it is known that it can't
    // be asked.
    notifyWhenFetched(changeCount, longWaitMs, context, std::move(handler));
    if (!waits)
        return;
    PendingFetch& fetch = d->pendingFetches.last();
    fetch.shortWaitMs = shortWaitMs;
    fetch.since.start();
    d->owner->pingAfterPaste(changeCount);
}

void X11Clipboard::finishFetch(qsizetype index, bool fetched)
{
    PendingFetch done = d->pendingFetches.takeAt(index);
    done.timer->deleteLater();
    if (done.context)
        done.handler(fetched);
}

void X11Clipboard::pasteNotFetched(qint64 count)
{
    for (qsizetype i = d->pendingFetches.size() - 1; i >= 0; --i) {
        const PendingFetch& fetch = d->pendingFetches.at(i);
        if (fetch.changeCount == count && fetch.shortWaitMs)
            finishFetch(i, false);
    }
}

void X11Clipboard::pasteUnasked(qint64 count)
{
    for (const PendingFetch& fetch : std::as_const(d->pendingFetches)) {
        if (fetch.changeCount != count || !fetch.shortWaitMs)
            continue;
        const qint64 left = *fetch.shortWaitMs - fetch.since.elapsed();
        if (left < fetch.timer->remainingTime())
            fetch.timer->start(int(std::max<qint64>(left, 0)));
    }
}

bool X11Clipboard::canTellPasteTarget() const
{
    if (!d->focusAsker)
        d->focusAsker = std::make_unique<XcbConnection>();
    return d->focusAsker->isValid() && X11Windows::focusedProgramWindow(*d->focusAsker).has_value();
}

ClipboardProgram X11Clipboard::programWithKeyboard() const
{
    if (!d->focusAsker)
        d->focusAsker = std::make_unique<XcbConnection>();
    if (!d->focusAsker->isValid())
        return {};
    const std::optional<xcb_window_t> focus = X11Windows::focusedProgramWindow(*d->focusAsker);
    if (!focus)
        return {};
    const X11Windows::WindowMaker maker = X11Windows::makerOf(*d->focusAsker, *focus);
    return ClipboardProgram{maker.process, maker.connection, *focus};
}

void X11Clipboard::afterFocusedOwnerLetGo(qint64 changeCount, QObject* context,
                                          std::function<void()> then)
{
    if (!context)
        return;
    if (changeCount != d->letGoCount || changeCount != this->changeCount()) {
        then();
        return;
    }
    d->letGoPastes.append({context, std::move(then)});
}

void X11Clipboard::finishLetGo()
{
    d->letGoCount = -1;
    if (d->letGoBound)
        d->letGoBound->stop();
    // On a turn of their own: this may be called in the middle of a write.
    const QList<PendingPaste> pastes = std::exchange(d->letGoPastes, {});
    for (const PendingPaste& paste : pastes) {
        if (paste.context)
            QMetaObject::invokeMethod(paste.context, paste.then, Qt::QueuedConnection);
    }
}

bool X11Clipboard::lendToPrimarySelection(int timeoutMs)
{
    ClipboardContent content;
    qint64 count = 0;
    {
        std::lock_guard guard(d->lock);
        if (!d->snapshot.ownContent || d->snapshot.changeCount != d->changeCount ||
            d->snapshot.content.isEmpty())
            return false;
        content = d->snapshot.content;
        count = d->changeCount;
    }
    if (!d->primary) {
        d->primary = std::make_unique<X11PrimaryLoan>([this](qint64 fetched) {
            QMetaObject::invokeMethod(
                this, [this, fetched] { contentFetched(fetched); }, Qt::QueuedConnection);
        });
        d->loanEnd = new QTimer(this);
        d->loanEnd->setSingleShot(true);
        connect(d->loanEnd, &QTimer::timeout, this, &X11Clipboard::endPrimaryLoan);
    }
    if (!d->primary->isValid() || !d->primary->lend(content, count))
        return false;
    d->loanEnd->start(timeoutMs);
    return true;
}

void X11Clipboard::endPrimaryLoan()
{
    if (d->loanEnd)
        d->loanEnd->stop();
    if (d->primary)
        d->primary->giveBack();
}

void X11Clipboard::countChanged(qint64 count)
{
    // The content a paste waited to send its keys for was replaced.
    if (d->letGoCount >= 0 && d->letGoCount < count)
        finishLetGo();
    // The lent content is no longer the clipboard's.
    if (d->primary && d->primary->isLent() && d->primary->lentCount() < count)
        endPrimaryLoan();
    // Waiting for an older content to be fetched is over: it was replaced.
    for (qsizetype i = d->pendingFetches.size() - 1; i >= 0; --i) {
        if (d->pendingFetches.at(i).changeCount < count)
            finishFetch(i, false);
    }
    Q_EMIT changed(count);
}

void X11Clipboard::contentArrived(qint64 count)
{
    ClipboardSnapshot snapshot;
    bool valid = true;
    {
        std::lock_guard guard(d->lock);
        if (d->snapshot.changeCount != d->changeCount && d->readerValid)
            return; // a newer change is on its way
        snapshot = d->snapshot;
        valid = d->readerValid;
    }
    if (!valid)
        snapshot.changeCount = changeCount();
    if (snapshot.changeCount == count)
        Q_EMIT contentReady(count);
    const QList<PendingRead> reads = std::exchange(d->pendingReads, {});
    for (const PendingRead& read : reads) {
        if (read.context)
            read.handler(snapshot);
    }
}

void X11Clipboard::contentFetched(qint64 count)
{
    // Fetched from either selection: the paste has what it needs.
    if (d->primary && d->primary->isLent() && d->primary->lentCount() == count)
        endPrimaryLoan();
    d->lastFetched = std::max(d->lastFetched, count);
    for (qsizetype i = d->pendingFetches.size() - 1; i >= 0; --i) {
        if (d->pendingFetches.at(i).changeCount == count)
            finishFetch(i, true);
    }
}
