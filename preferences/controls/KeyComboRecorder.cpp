/*
 * Records a keyboard shortcut: starting takes the keyboard, held modifiers are echoed in the
 * field, and the first acceptable combination ends the recording and goes out with comboChanged().
 * m_recording decides who gets a key; while it is set, the event filter passes the field's keys to
 * the recorder's own handlers. Each way out of a recording runs through endRecording(), which
 * releases the keyboard and emits recordingEnded(), the counterpart of recordingStarted().
 * refresh() derives what the field and the clear button show from m_recording, m_held and m_combo.
 */
#include "preferences/controls/KeyComboRecorder.h"

#include "app/hotkeys/ShellHotKeys.h"
#include "platform/keyboard/MacKeyCodes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kInactiveGraceMs = 500;
const QString kIdleText = QStringLiteral("Click to record a shortcut");
const QString kRecordingText = QStringLiteral("Type a shortcut (Esc cancels)");

// Tells modifier keys from ordinary ones: NoModifier means that the key can complete a
// combination.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

// Held modifiers as combinations name them: "Ctrl+Alt+Shift+Super".
QString modifierNames(Qt::KeyboardModifiers modifiers)
{
    // The order is fixed here and doesn't follow the order in which the keys went down.
    QStringList names;
    if (modifiers & Qt::ControlModifier)
        names << QStringLiteral("Ctrl");
    if (modifiers & Qt::AltModifier)
        names << QStringLiteral("Alt");
    if (modifiers & Qt::ShiftModifier)
        names << QStringLiteral("Shift");
    if (modifiers & Qt::MetaModifier)
        names << QStringLiteral("Super");
    return names.join(QLatin1Char('+'));
}

} // namespace

KeyComboRecorder::KeyComboRecorder(const HotKeyCenter* keys, QWidget* parent)
    : QWidget(parent), m_keys(keys)
{
    // The keyboard reaches the field (which shows the combination) and the
    // clear button; the recorder itself stands for the field (its row's
    // label leads to it) and takes the keys while it records.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_field = new QPushButton(this);
    m_field->setObjectName(QStringLiteral("recorderField"));
    m_field->setFocusPolicy(Qt::StrongFocus);
    // Keeps the button from acting as a dialog's default button when it has the focus.
    m_field->setAutoDefault(false);
    m_field->setMinimumWidth(200);
    m_field->installEventFilter(this);
    // Focus given to the recorder lands on the field, so losing it shows up as a FocusOut in the
    // event filter.
    setFocusProxy(m_field);
    setFocusPolicy(Qt::StrongFocus);
    m_clearButton = new QToolButton(this);
    m_clearButton->setObjectName(QStringLiteral("recorderClear"));
    m_clearButton->setText(QStringLiteral("\u2715"));
    m_clearButton->setToolTip(QStringLiteral("Clear the shortcut"));
    m_clearButton->setAccessibleName(QStringLiteral("Clear the shortcut"));
    m_clearButton->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_field, 1);
    row->addWidget(m_clearButton);
    // A refusal stands beside the field, so nothing below it moves.
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("recorderRefusal"));
    QPalette warning = m_refusal->palette();
    warning.setColor(QPalette::WindowText, QColor(0xC0, 0x1C, 0x28));
    m_refusal->setPalette(warning);
    m_refusal->hide();
    row->addSpacing(6);
    row->addWidget(m_refusal);

    connect(m_field, &QPushButton::clicked, this, [this] {
        if (m_recording)
            cancelRecording();
        else
            startRecording();
    });
    connect(m_clearButton, &QToolButton::clicked, this, &KeyComboRecorder::clear);
    refresh();
}

// A recorder destroyed while recording must still emit recordingEnded(), or hot keys lifted for it
// would stay suspended. The signal gets through because connections last until QObject's own
// destructor.
KeyComboRecorder::~KeyComboRecorder()
{
    if (m_recording)
        endRecording();
}

void KeyComboRecorder::setKeyCombo(const std::optional<KeyCombo>& combo)
{
    m_combo = combo;
    refresh();
}

// Shift alone isn't enough, since such a hot key would catch ordinary typing. Shift+A is refused,
// Control+A passes, and a function key such as F5 passes with no modifier at all.
bool KeyComboRecorder::isAcceptable(const KeyCombo& combo)
{
    if (combo.doubledModifiers())
        return false;
    constexpr quint32 kHolding = CarbonCommandKey | CarbonOptionKey | CarbonControlKey;
    return (combo.modifiers() & kHolding) != 0 || isFunctionKeyCode(combo.keyCode());
}

void KeyComboRecorder::startRecording()
{
    if (m_recording)
        return;
    // The owner can refuse before any state has changed; with no callback set, recording may
    // begin.
    if (mayBeginRecording && !mayBeginRecording())
        return;
    // Set before the focus change and the grab, so that events arriving during them already find
    // the recorder recording.
    m_recording = true;
    m_held.clear();
    m_refusal->hide();
    setFocus(Qt::OtherFocusReason);
    grabKeyboard();
    refresh();
    Q_EMIT recordingStarted();
}

// Leaves m_combo alone, so the field shows the earlier combination again.
void KeyComboRecorder::cancelRecording()
{
    if (!m_recording)
        return;
    endRecording();
    refresh();
}

// The flag drops before the signal, so a listener that calls cancelRecording() finds nothing left
// to end. Refreshing is left to the callers, because a successful recording sets m_combo first.
void KeyComboRecorder::endRecording()
{
    m_recording = false;
    m_held.clear();
    releaseKeyboard();
    Q_EMIT recordingEnded();
}

void KeyComboRecorder::clear()
{
    // Ending the recording first makes recordingEnded() come before comboCleared().
    cancelRecording();
    m_combo.reset();
    m_refusal->hide();
    refresh();
    Q_EMIT comboCleared();
}

void KeyComboRecorder::showRefusal(const KeyCombo&, const QString& reason)
{
    m_refusal->setText(reason);
    m_refusal->show();
}

QString KeyComboRecorder::refusalText() const
{
    // isHidden() asks only about the label itself. isVisible() would also be false while the
    // window isn't shown, and the refusal would seem to be gone.
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

QString KeyComboRecorder::displayText() const
{
    return m_field->text();
}

void KeyComboRecorder::refresh()
{
    // With Ctrl and Alt held the field reads "Ctrl+Alt+…", the dots standing for the key still to
    // come.
    if (m_recording)
        m_field->setText(m_held.isEmpty() ? kRecordingText : m_held + QStringLiteral("+\u2026"));
    else
        m_field->setText(m_combo ? m_combo->displayString() : kIdleText);
    m_field->setDown(m_recording);
    m_clearButton->setEnabled(m_combo.has_value() && !m_recording);
}

void KeyComboRecorder::showHeldModifiers(Qt::KeyboardModifiers modifiers)
{
    m_held = modifierNames(modifiers);
    refresh();
}

// While recording, a press is tested in a fixed order: repeat, bare Esc, modifier, then a complete
// combination. Each press is accepted first, so none travels on to a parent widget.
void KeyComboRecorder::keyPressEvent(QKeyEvent* event)
{
    if (!m_recording) {
        const bool starts = event->modifiers() == Qt::NoModifier &&
                            (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                             event->key() == Qt::Key_Enter);
        if (starts)
            startRecording();
        else
            QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Only the first press of a held key counts, so the Space or Return that began the recording
    // doesn't feed its repeats into it.
    if (event->isAutoRepeat())
        return;
    // Only a bare Esc cancels; with a modifier, as in Ctrl+Esc, it is treated as a combination
    // like others. The keypad flag doesn't count as a modifier here.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        cancelRecording();
        return;
    }
    if (const Qt::KeyboardModifier modifier = modifierOfKey(event->key());
        modifier != Qt::NoModifier) {
        // On X11 a key event carries the modifier state from before the event, so the key just
        // pressed is added: Shift pressed while Ctrl is held shows "Ctrl+Shift+…".
        showHeldModifiers(event->modifiers() | modifier);
        return;
    }
    // The combination comes from the native codes, not from Qt's translated key. Without a
    // HotKeyCenter no combination can be formed.
    const std::optional<KeyCombo> combo =
        m_keys ? m_keys->keyComboForKeyPress(event->nativeScanCode(), event->nativeModifiers())
               : std::nullopt;
    // An unsuitable combination is passed over and the recording goes on, so another can be typed
    // at once. mayRecord is asked last and sees only combinations that passed the other tests.
    if (!combo || !isAcceptable(*combo) || (mayRecord && !mayRecord(*combo)))
        return;
    // Our hot keys are back before anybody tries to arm the new one.
    endRecording();
    m_combo = combo;
    refresh();
    // Emitted last, when the field already shows the new combination. The argument is the local
    // copy, so a listener that calls setKeyCombo() doesn't change what later listeners receive.
    Q_EMIT comboChanged(*combo);
}

void KeyComboRecorder::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_recording) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // The state of a release still includes the key let go, so it is taken out: releasing Shift
    // from Ctrl+Shift leaves "Ctrl+…".
    if (const Qt::KeyboardModifier modifier = modifierOfKey(event->key());
        modifier != Qt::NoModifier)
        showHeldModifiers(event->modifiers() & ~modifier);
}

bool KeyComboRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While it records, every key is for the recorder, none for the
        // window's shortcuts.
        if (m_recording) {
            // An accepted ShortcutOverride makes Qt deliver the key as a normal KeyPress, which
            // the case below then hands to the recorder.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // While it records, the keys that reach the field are the
        // recorder's: the field shows itself pressed then, and the release
        // of the Space that began recording would click it, which ends
        // recording again.
        if (m_recording) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
        // Idle, the keys that start recording are the recorder's.
        if (event->type() == QEvent::KeyPress && key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
             key->key() == Qt::Key_Enter)) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // The event isn't consumed, so the button still handles its own loss of focus.
        focusLeft(static_cast<QFocusEvent*>(event)->reason());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KeyComboRecorder::focusLeft(Qt::FocusReason reason)
{
    if (!m_recording)
        return;
    // Another widget of ours taking the focus ends the recording. Taking the
    // keyboard can make the window look inactive for a moment: only a window
    // that stays inactive (the user went to another one) ends it.
    if (reason != Qt::ActiveWindowFocusReason) {
        cancelRecording();
        return;
    }
    // Both conditions are tested again when the timer fires, as the recording may be over or the
    // window active again by then. With the recorder as context, the timer's call is dropped if
    // the recorder is destroyed first.
    QTimer::singleShot(kInactiveGraceMs, this, [this] {
        if (m_recording && !isActiveWindow())
            cancelRecording();
    });
}

void KeyComboRecorder::hideEvent(QHideEvent* event)
{
    // A hidden recorder must not keep the keyboard grabbed; when nothing is being recorded this
    // does nothing.
    cancelRecording();
    QWidget::hideEvent(event);
}

// Turns the result of a failed registration into the sentence for showRefusal(). The switch has no
// default, so a compiler can warn when a new Result isn't handled; the last return serves the
// results without a text of their own.
QString hotKeyRefusalText(const KeyCombo& combo, HotKeyCenter::Result result)
{
    const QString name = combo.displayString();
    switch (result) {
    case HotKeyCenter::Result::TakenByAnotherProgram:
        return QStringLiteral("%1 is used by another program.").arg(name);
    case HotKeyCenter::Result::TakenByAnotherHotKey:
        return QStringLiteral("%1 is already one of Tessarine's hot keys.").arg(name);
    case HotKeyCenter::Result::InvalidCombination:
        return QStringLiteral("%1 can't be a hot key on this keyboard.").arg(name);
    case HotKeyCenter::Result::Unavailable:
        return QStringLiteral("Hot keys need an X11 display.");
    case HotKeyCenter::Result::Registered:
    case HotKeyCenter::Result::DuplicateIdentifier:
        break;
    }
    return QStringLiteral("%1 could not be set.").arg(name);
}

// With the hot keys lifted, a combination already in use reaches the recorder instead of setting
// off its action. hotKeys is captured by reference and must outlive the recorder, whose destructor
// can still emit recordingEnded().
void liftHotKeysWhileRecording(KeyComboRecorder* recorder, ShellHotKeys& hotKeys)
{
    QObject::connect(recorder, &KeyComboRecorder::recordingStarted, recorder,
                     [&hotKeys] { hotKeys.suspendForRecording(); });
    QObject::connect(recorder, &KeyComboRecorder::recordingEnded, recorder,
                     [&hotKeys] { hotKeys.resumeAfterRecording(); });
}
