#pragma once

// Helpers of the clipboard tests under the private X server.

#include "platform/clipboard/SystemClipboard.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <string>

// A program that owns the clipboard while this object lives.
class OwnerProcess {
public:
    OwnerProcess() = default;
    explicit OwnerProcess(QProcess* process) : m_process(process) {}
    OwnerProcess(OwnerProcess&&) = default;
    OwnerProcess& operator=(OwnerProcess&&) = default;
    ~OwnerProcess() { stop(); }

    QProcess* process() const { return m_process.get(); }
    // Ends it as a crash would (the X server sees its client go).
    void stop();

private:
    std::unique_ptr<QProcess> m_process;
};

// xclip owning the clipboard (or the named selection, "primary") with one
// target holding the data.
OwnerProcess startXclip(const QByteArray& target, const QByteArray& data,
                        const QString& selection = QStringLiteral("clipboard"));
// Our test owner (pasteboard_test_owner) with these arguments; waits for its
// "ready".
OwnerProcess startTestOwner(const QStringList& arguments);
// late_xlib_owner (LateXlibOwner.c), a plain Xlib program, with these
// arguments; waits for its "ready".
OwnerProcess startLateXlibOwner(const QStringList& arguments);
// Waits until the late owner has been asked for the format it answers late.
bool lateOwnerWasAsked(OwnerProcess& owner, int timeoutMs);
// Tells a late owner started with --answer-when-told to answer now.
void tellLateOwnerToAnswer(OwnerProcess& owner);
// Waits for the late owner's word: "answered", or what happened instead
// (it ended first, on an X error; it still waits).
std::string lateOwnerAnswer(OwnerProcess& owner, int timeoutMs);

// busy_paste_target (BusyPasteTarget.c): a text window with the keyboard
// that answers its keyboard at once and everything else the lag later, in
// order; its paste key inserts its own copy while it takes itself for the
// clipboard's owner. It copies that text at the start (none when empty).
class BusyPasteTarget {
public:
    explicit BusyPasteTarget(const QString& ownCopy, const QStringList& options = {});
    // A key event it got, when (monotonicMilliseconds()' clock).
    struct KeyEvent {
        unsigned keycode = 0;
        bool press = true;
        qint64 at = 0;
    };
    QVector<KeyEvent> keyEvents();
    // When it got its paste keys, in order.
    QVector<qint64> pasteKeys();
    ~BusyPasteTarget();
    // Waits until its window has the keyboard.
    bool waitUntilReady();
    // Its text, a tab written as \t.
    QString text();
    // When it took in that it lost the clipboard, on monotonicMilliseconds()'
    // clock; none before.
    std::optional<qint64> lostAt();
    qint64 processId() const;

private:
    void readLines();

    std::unique_ptr<QProcess> m_process;
    bool m_ready = false;
    QString m_text;
    std::optional<qint64> m_lostAt;
    QVector<KeyEvent> m_keys;
    QVector<qint64> m_pasteKeys;
};

// Now, in milliseconds of the monotonic clock (the one every process of the
// machine shares).
qint64 monotonicMilliseconds();

// What xclip reads for a target ("" with ok false when it fails).
struct ReadBack {
    bool ok = false;
    QByteArray data;
};
ReadBack xclipRead(const QByteArray& target,
                   const QString& selection = QStringLiteral("clipboard"));

// The current content once ready, read through readContents().
std::optional<ClipboardSnapshot> readNow(SystemClipboard& systemClipboard, int timeoutMs = 5000);
// Waits until the pasteboard's ready content satisfies the predicate.
bool waitForContent(SystemClipboard& systemClipboard,
                    const std::function<bool(const ClipboardSnapshot&)>& predicate,
                    int timeoutMs = 10000);

// A PNG of that many pixels of noise (so it doesn't compress away).
QByteArray noisePng(int width, int height);
QByteArray tiffImage(int width, int height);
// A file in the test's private folder holding the data; returns its path.
QString writeTestFile(const QString& name, const QByteArray& data);
