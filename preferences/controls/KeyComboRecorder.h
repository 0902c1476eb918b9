#pragma once

#include "platform/keyboard/HotKeyCenter.h"
#include "platform/keyboard/KeyCombo.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class ShellHotKeys;

// Records one key combination for a global hot key: a field that shows the
// combination and a clear button, both reached by Tab (the recorder stands
// for its field: its row's label leads there). A click (or Space or Return
// while the field has the focus) starts recording; the next key pressed
// with Ctrl, Alt or Super (or a function key alone) becomes the
// combination, as the hot-key center reads that key press; Escape cancels
// and keeps the old one, so does the keyboard going elsewhere. The clear
// button removes the combination. While it records, the recorder holds the
// keyboard, so keys another program, one of our own hot keys or a shortcut
// of the window would take reach it.
//
// Like a control with a delegate, it asks whether recording may begin and
// whether a combination may be taken, and tells when it changed, was
// cleared and when recording ended. A combination the owner could not arm
// is shown with the reason (showRefusal) while the recorder shows the
// combination it keeps.
class KeyComboRecorder : public QWidget {
    Q_OBJECT
public:
    explicit KeyComboRecorder(const HotKeyCenter* keys, QWidget* parent = nullptr);
    ~KeyComboRecorder() override;

    std::optional<KeyCombo> keyCombo() const { return m_combo; }
    // Shows a combination (or none) without telling anybody.
    void setKeyCombo(const std::optional<KeyCombo>& combo);

    bool isRecording() const { return m_recording; }
    void startRecording();
    void cancelRecording();
    // Clears the combination as the clear button does.
    void clear();

    // The owner could not arm `refused`; the reason is shown beside the
    // recorder until recording starts again.
    void showRefusal(const KeyCombo& refused, const QString& reason);
    QString refusalText() const;
    // What the recorder's field shows now.
    QString displayText() const;

    // The questions; unset, the answer is yes.
    std::function<bool()> mayBeginRecording;
    std::function<bool(const KeyCombo&)> mayRecord;

    // A combination is taken when it has Ctrl, Alt or Super, or is a
    // function key: anything else would take keys people type.
    static bool isAcceptable(const KeyCombo& combo);

Q_SIGNALS:
    void recordingStarted();
    void recordingEnded();
    void comboChanged(const KeyCombo& combo);
    void comboCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endRecording();
    // The keyboard left the recorder: recording ends, unless only the
    // window looked inactive for a moment.
    void focusLeft(Qt::FocusReason reason);
    void showHeldModifiers(Qt::KeyboardModifiers modifiers);
    void refresh();

    const HotKeyCenter* m_keys;
    QPushButton* m_field = nullptr;
    QToolButton* m_clearButton = nullptr;
    QLabel* m_refusal = nullptr;
    std::optional<KeyCombo> m_combo;
    bool m_recording = false;
    QString m_held;
};

// The combination a refusal names, as the user reads it: "Super+B is used
// by another program.", ...
QString hotKeyRefusalText(const KeyCombo& combo, HotKeyCenter::Result result);

// While the recorder records, none of our hot keys holds its keys.
void liftHotKeysWhileRecording(KeyComboRecorder* recorder, ShellHotKeys& hotKeys);
