#include "clipboard/engine/Clipboard.h"

#include "clipboard/engine/ClipAppend.h"
#include "clipboard/engine/ClipPaster.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "clipboard/engine/ClipboardShell.h"
#include "clipboard/engine/ClipboardWrites.h"
#include "clipboard/engine/CopyReader.h"
#include "clipboard/engine/EngineTransformHost.h"
#include "clipboard/engine/MultiplePaster.h"
#include "clipboard/engine/ScreenEdgeTrigger.h"
#include "clipboard/engine/SetCopies.h"
#include "clipboard/engine/TriggerPaster.h"
#include "clipboard/transforms/ClipboardTransforms.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipTriggers.h"
#include "store/controller/ClipWriter.h"

#include <QPointer>

namespace {

// Every sixth capture into another clip set asks whether to go back to
// "History".
constexpr int kReminderInterval = 6;

} // namespace

Clipboard::Clipboard(const ClipboardServices& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_edgeTrigger(std::make_unique<ScreenEdgeTrigger>(*this)),
      m_paster(std::make_unique<ClipPaster>(*this)),
      m_multiplePaster(std::make_unique<MultiplePaster>(*this)),
      m_triggerPaster(std::make_unique<TriggerPaster>(*this)),
      m_transformHost(std::make_unique<EngineTransformHost>(*this)),
      m_transforms(std::make_unique<ClipboardTransforms>(*m_transformHost, services.settings,
                                                         &services.alert)),
      m_setCopies(std::make_unique<SetCopies>())
{
    m_copyTarget = ClipSetName::History;
    // A concealed copy (a password) is read like any other: the store keeps
    // it in memory only, so that it can still be pasted and restored.
    m_services.systemClipboard.setConcealedDataFetched(true);
    m_services.triggers.setTriggerPaster([this](const ClipDictionary& dictionary,
                                                const QString& kind, int eraseCount,
                                                bool triggerFormat, bool triggerSpace) {
        pasteTrigger(dictionary, kind, eraseCount, triggerFormat, triggerSpace);
    });
    // Whatever is on the clipboard now counts as seen.
    m_changeCount = m_services.systemClipboard.changeCount();
    m_appendWait.setSingleShot(true);
    m_appendWait.setInterval(kAppendWaitMs);
    connect(&m_appendWait, &QTimer::timeout, this, [this] { m_appendNextCopy = false; });
}

void Clipboard::appendNextCopy()
{
    m_appendNextCopy = true;
    m_appendWait.start();
}

Clipboard::~Clipboard()
{
    m_services.triggers.setTriggerPaster({});
}

// ---------------------------------------------------------------------------
// Watching the clipboard

void Clipboard::startWatching()
{
    if (m_watching)
        return;
    m_watching = true;
    // The clipboard may announce a change from inside one of our own writes:
    // the tick runs on the next turn of the event loop, after the writer has
    // adopted the new count.
    connect(&m_services.systemClipboard, &SystemClipboard::changed, this, &Clipboard::scheduleTick,
            Qt::QueuedConnection);
    // Every copy the clipboard read (what came of one a newer copy cut short
    // too), also when a newer one followed while this thread was busy.
    connect(&m_services.systemClipboard, &SystemClipboard::contentRead, this, &Clipboard::copyRead);
    // A copy made since the engine was made is not missed.
    scheduleTick();
}

void Clipboard::stopWatching()
{
    if (!m_watching)
        return;
    m_watching = false;
    disconnect(&m_services.systemClipboard, &SystemClipboard::changed, this,
               &Clipboard::scheduleTick);
    disconnect(&m_services.systemClipboard, &SystemClipboard::contentRead, this,
               &Clipboard::copyRead);
}

bool Clipboard::isWatching() const
{
    return m_watching;
}

void Clipboard::setKeyIsDown(bool down)
{
    m_keyIsDown = down;
    m_edgeTrigger->followControl(down);
}

void Clipboard::scheduleTick()
{
    if (m_tickScheduled)
        return;
    m_tickScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tickScheduled = false;
            checkForChangesInClipboard();
        },
        Qt::QueuedConnection);
}

void Clipboard::checkForChangesInClipboard()
{
    // A tick that arrives while a copy is being committed (or a modal alert
    // opened there is up) does nothing; one more tick follows.
    if (m_busy) {
        m_tickAfterBusy = true;
        return;
    }
    m_edgeTrigger->check();
    if (m_readInFlight || m_services.systemClipboard.changeCount() == m_changeCount)
        return;
    m_readInFlight = true;
    m_services.systemClipboard.readContents(this, [this](const ClipboardSnapshot& snapshot) {
        // Handled on a turn of its own: the content may arrive from inside
        // one of our own writes, before the writer has adopted its count.
        QMetaObject::invokeMethod(
            this,
            [this, snapshot] {
                m_readInFlight = false;
                copyRead(snapshot);
            },
            Qt::QueuedConnection);
    });
}

void Clipboard::adoptChangeCount(qint64 count)
{
    m_changeCount = count;
}

void Clipboard::queueForMultiplePaste(const ClipDictionary& dictionary)
{
    m_multiplePasteQueue.append(dictionary);
}

void Clipboard::addCopyHook(NewCopyHook hook)
{
    m_copyHooks.append(std::move(hook));
}

void Clipboard::queuePaste(const ClipDictionary& dictionary, const QString& kind)
{
    m_queuedPaste = QueuedPaste{dictionary, kind};
}

void Clipboard::copyRead(const ClipboardSnapshot& snapshot)
{
    if (m_busy) {
        m_waitingCopies.append(snapshot);
        return;
    }
    contentArrived(snapshot);
}

void Clipboard::contentArrived(const ClipboardSnapshot& first)
{
    ClipboardSnapshot snapshot = first;
    for (;;) {
        // A content already seen (one of our own writes that must not become
        // a clip came after it) is passed over.
        if (snapshot.changeCount > m_changeCount)
            commitCopy(snapshot);
        // A capture that goes on on a worker holds the copies after it.
        if (m_busy)
            return;
        // Copies that arrived meanwhile, oldest first.
        if (m_waitingCopies.isEmpty())
            break;
        snapshot = m_waitingCopies.takeFirst();
    }
    afterCommits();
}

void Clipboard::afterCommits()
{
    if (m_tickAfterBusy || m_services.systemClipboard.changeCount() != m_changeCount) {
        m_tickAfterBusy = false;
        scheduleTick();
    }
}

void Clipboard::commitCopy(const ClipboardSnapshot& snapshot)
{
    m_busy = true;
    m_changeCount = snapshot.changeCount;
    bool committed = true;
    if (snapshot.content.isEmpty()) {
        // The clipboard was emptied, or its owner went away before giving
        // its content: nothing to keep.
    } else if (m_appendNextCopy) {
        m_appendNextCopy = false;
        m_appendWait.stop();
        switch (appendCopy(snapshot)) {
        case AppendOutcome::Merged:
            Q_EMIT copyCommitted(snapshot.changeCount);
            break;
        case AppendOutcome::NotMerged:
            // Nothing to join it to: it becomes a clip of its own.
            committed = captureNewClip(snapshot);
            break;
        case AppendOutcome::ReplacedByPaths:
            // The paths now on the clipboard are the next copy.
            break;
        }
    } else {
        committed = captureNewClip(snapshot);
    }
    if (committed)
        m_busy = false;
}

// ---------------------------------------------------------------------------
// Capture

namespace {

bool mayShowPicture(const QString& type)
{
    return type == ClipboardType::PNG || type == ClipboardType::TIFF ||
           type == ClipboardType::PDF || type == ClipboardType::RTFD || type == ClipboardType::Svg;
}

// The clip a copy becomes, as read from it.
void fillFromCopy(ClipData& record, const CapturedCopy& copy)
{
    record.clipDict = copy.dictionary;
    record.category = rawValue(copy.kind);
    if (!copy.title.isEmpty())
        record.clipText = copy.title;
}

} // namespace

bool Clipboard::readsOnWorker(const ClipboardContent& content)
{
    // A format its owner sent no bytes for is no part of the copy.
    for (const ClipboardContent::Entry& entry : content.entries()) {
        if (mayShowPicture(entry.first) && !entry.second.isEmpty())
            return true;
    }
    return content.byteCount() > kLargeCopyBytes;
}

bool Clipboard::captureNewClip(const ClipboardSnapshot& snapshot)
{
    ClipData record;
    record.date = QDateTime::currentDateTime();
    record.os = 1;
    // The copy a copy into a set awaited goes there; every other copy, and
    // the copies after it, to the chosen target.
    const std::optional<QString> set = m_setCopies->take(snapshot);
    record.type = set.value_or(m_copyTarget);
    record.singleCopy = set.has_value();
    record.isSystemClip = true;

    // Only copies that go to a copy target the user chose count towards the
    // reminder: a one-off copy into a set leaves the chosen target as it is.
    bool remind = false;
    if (!record.singleCopy && record.type != ClipSetName::History &&
        ++m_copiesSinceReminder >= kReminderInterval) {
        m_copiesSinceReminder = 0;
        remind = !m_reminderOpen;
    }

    const qint64 count = snapshot.changeCount;
    if (!readsOnWorker(snapshot.content)) {
        fillFromCopy(record, readCopy(snapshot.content));
        // The clip is committed before anything else happens with it.
        m_services.store.addClip(record);
        captured(record, count, remind);
        return true;
    }
    // The copy is read, and its hash, stored form and thumbnail are worked
    // out, on a worker: a large picture takes seconds to read and to scale
    // down, and a text of a hundred megabytes seconds to decode. The
    // application in front is the one of now.
    const CopySource source = m_services.store.copySource();
    const CopyPreparer prepare = m_services.store.copyPreparer();
    QPointer<Clipboard> self(this);
    Dispatch::global([self, prepare, record, content = snapshot.content, source, count, remind] {
        ClipData read = record;
        fillFromCopy(read, readCopy(content));
        const PreparedCopy prepared = prepare(read);
        Dispatch::mainAsync([self, read, source, prepared, count, remind] {
            if (!self)
                return;
            self->m_services.store.addPreparedClip(read, source, prepared);
            self->captured(read, count, remind);
            self->m_busy = false;
            if (!self->m_waitingCopies.isEmpty())
                self->contentArrived(self->m_waitingCopies.takeFirst());
            else
                self->afterCommits();
        });
    });
    return false;
}

void Clipboard::captured(const ClipData& record, qint64 count, bool remind)
{
    Q_EMIT copyCommitted(count);
    const QList<NewCopyHook> hooks = m_copyHooks;
    for (const NewCopyHook& hook : hooks)
        hook(record);
    if (!remind)
        return;
    // Asked on a turn of its own, once the copy is committed: the capture
    // goes on while the question waits for its answer.
    m_reminderOpen = true;
    QPointer<Clipboard> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, target = record.type] {
            if (self)
                self->remindOfCopyTarget(target);
        },
        Qt::QueuedConnection);
}

void Clipboard::remindOfCopyTarget(const QString& target)
{
    const QPointer<Clipboard> self(this);
    const int answer = askToSwitchBackToHistory(target);
    if (!self)
        return;
    m_reminderOpen = false;
    // The copies made while the question was up count from the answer on.
    m_copiesSinceReminder = 0;
    if (answer == 0)
        setCopyTarget(QString(ClipSetName::History));
}

int Clipboard::askToSwitchBackToHistory(const QString& target)
{
    AlertRequest request;
    request.messageText = QStringLiteral("Switch saving clips from\n'") + target +
                          QStringLiteral("' back to Clip History?");
    request.buttons = {QStringLiteral("Yes"), QStringLiteral("Not Yet")};
    request.style = AlertStyle::Informational;
    return m_services.alert.run(request);
}

// ---------------------------------------------------------------------------
// Append mode and the screen-edge trigger

bool Clipboard::appendToLastClip(const ClipboardSnapshot& copy)
{
    return appendCopy(copy) == AppendOutcome::Merged;
}

Clipboard::AppendOutcome Clipboard::appendCopy(const ClipboardSnapshot& copy)
{
    ClipWriter& store = m_services.store;
    const Clip newest = m_services.clips.getSystemClip();
    const ClipAppendResult result = appendCopyToClip(
        newest.hasDataDictionary() ? newest.clipDictionary() : ClipDictionary(), copy.content);
    if (result.filePaths) {
        // Files are never merged: their paths go on the clipboard as text,
        // and the next tick keeps them as a new clip.
        writeText(m_services.systemClipboard, result.filePaths->join(u'\n'));
        return AppendOutcome::ReplacedByPaths;
    }
    if (!newest.hasDataDictionary() || !result.dictionary)
        return AppendOutcome::NotMerged;

    Settings& settings = def();
    settings.setInteger(StatsKey::ClipCopiesCount,
                        settings.integerForKey(StatsKey::ClipCopiesCount) + 1);
    settings.setInteger(StatsKey::ClipCopiedCharsCount,
                        settings.integerForKey(StatsKey::ClipCopiedCharsCount) +
                            result.textCharacters);
    if (newest.category == ClipKind::Image) {
        settings.setInteger(StatsKey::PicturesClipCount,
                            settings.integerForKey(StatsKey::PicturesClipCount) + 1);
    }

    store.updateClipContent(newest.id(), *result.dictionary, result.text);
    if (m_shell)
        m_shell->showCopyFeedback();
    const qint64 seen = copy.changeCount;
    Dispatch::mainAfter(ClipPaster::kRestoreDelay, this, [this, seen] {
        // A newer copy stays where it is.
        if (m_services.systemClipboard.changeCount() == seen)
            restoreSystemClip();
    });
    return AppendOutcome::Merged;
}

void Clipboard::checkScreenEdgeTrigger()
{
    m_edgeTrigger->check();
}

bool Clipboard::shouldSkipEdgeTrigger()
{
    return m_edgeTrigger->shouldSkip();
}

// ---------------------------------------------------------------------------
// Counting

void Clipboard::countPaste(qsizetype pastedCharacters)
{
    Settings& settings = def();
    settings.setInteger(StatsKey::ClipPastesCount,
                        settings.integerForKey(StatsKey::ClipPastesCount) + 1);
    settings.setInteger(StatsKey::ClipPastedCharsCount,
                        settings.integerForKey(StatsKey::ClipPastedCharsCount) + pastedCharacters);
    // The settings store writes the counters within moments by itself; no
    // forced write (and disk sync) on the GUI thread for every paste.
    Q_EMIT pasteCounted();
}

// ---------------------------------------------------------------------------
// The paste side

void Clipboard::sendPasteKeystroke()
{
    m_paster->sendPasteKeystroke(m_paster->currentTextCharacters());
}

void Clipboard::sendCopyKeystroke()
{
    m_paster->sendCopyKeystroke();
}

QString Clipboard::copyTarget() const
{
    return m_setCopies->newestSet().value_or(m_copyTarget);
}

Clipboard::SetCopy Clipboard::awaitCopyIntoSet(const QString& clipSetName)
{
    return m_setCopies->add(clipSetName);
}

void Clipboard::sendCopyKeystrokeIntoSet(SetCopy copy)
{
    // Who the key goes to, and the count before it: what the program makes
    // of it comes after.
    m_paster->sendCopyKeystroke([this, copy] {
        m_setCopies->sent(copy, m_services.systemClipboard.programWithKeyboard(),
                          m_services.systemClipboard.changeCount());
    });
}

void Clipboard::endCopyIntoSet(SetCopy copy)
{
    m_setCopies->remove(copy);
}

void Clipboard::registerPasteHotKey()
{
    m_paster->registerPasteHotKey();
}

void Clipboard::registerCopyHotKey()
{
    m_paster->registerCopyHotKey();
}

void Clipboard::restoreSystemClip()
{
    m_paster->restoreSystemClip();
}

void Clipboard::setClipboardToSystemClip(bool forceSync)
{
    m_paster->setClipboardToSystemClip(forceSync);
}

void Clipboard::writeClipData(const ClipDictionary& dictionary)
{
    m_paster->writeClipData(dictionary);
}

void Clipboard::copyText(const QString& text)
{
    m_paster->copyText(text);
}

void Clipboard::copyTextAfterDelay(const QString& text)
{
    m_paster->copyTextAfterDelay(text);
}

void Clipboard::copyURL(const QUrl& url)
{
    m_paster->copyURL(url);
}

void Clipboard::openInTextEdit(const QString& text)
{
    m_paster->openInTextEdit(text);
}

void Clipboard::pasteClip(const ClipDictionary& dictionary, const QString& kind)
{
    m_paster->pasteClip(dictionary, kind, 0);
}

void Clipboard::pasteQueuedClip()
{
    const QueuedPaste queued = m_queuedPaste.value_or(QueuedPaste{});
    m_paster->pasteClip(queued.dictionary, queued.kind, 0);
}

void Clipboard::pasteClipFromMenu(const ClipDictionary& dictionary, const QString& kind)
{
    // The menu needs a moment to give the focus back to the application.
    constexpr double kMenuCloseDelay = 0.4;
    m_paster->pasteClip(dictionary, kind, kMenuCloseDelay);
}

void Clipboard::pasteText(const QString& text)
{
    m_paster->pasteText(text);
}

void Clipboard::pastePlainText(const QString& text)
{
    m_paster->pastePlainText(text);
}

Clipboard::EmojiPaste Clipboard::pasteEmoji(const QString& emoji)
{
    const std::optional<bool> pasted = m_paster->pasteEmoji(emoji);
    if (!pasted)
        return EmojiPaste::Nothing;
    return *pasted ? EmojiPaste::Pasted : EmojiPaste::LeftAsClip;
}

void Clipboard::toggleClipboard()
{
    m_paster->toggleClipboard();
}

void Clipboard::pasteMultiple()
{
    m_multiplePaster->pasteMultiple();
}

void Clipboard::pasteTrigger(const ClipDictionary& dictionary, const QString& kind, int eraseCount,
                             bool triggerFormat, bool triggerSpace)
{
    m_triggerPaster->pasteTrigger(dictionary, kind, eraseCount, triggerFormat, triggerSpace);
}

void Clipboard::typeShiftSpace()
{
    m_triggerPaster->typeShiftSpace();
}

void Clipboard::afterTriggerExpansion(std::function<void()> work)
{
    m_triggerPaster->afterExpansion(std::move(work));
}

void Clipboard::typeEndKeyAfterTriggerExpansion(std::function<void()> typeKey)
{
    m_triggerPaster->typeEndKeyAfterExpansion(std::move(typeKey));
}

void Clipboard::afterPaste(std::function<void()> work)
{
    m_paster->afterPaste(std::move(work));
}
