#pragma once

#include "platform/keyboard/KeyCombo.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class HotKeyCenter;
class QToolButton;
class Settings;

// Records the modifier of a paste hot key: a rounded box showing the four
// modifiers (Shift, Super, Alt, Ctrl), those of the combination in the tint
// colour and the others dimmed, with a clear button at its right end. A
// click, or Space while it has the focus, starts recording; Escape, losing
// the focus or the clear button ends it. While it records, a modifier
// pressed on its own is taken at once as that modifier's double tap and its
// code (Ctrl 0, Super 1, Shift 2, Alt 3) is stored under
// "SingleClipPastingKey" (currId 10) or "MULTIPLEClipPastingKey"; a second
// press within 0.3 s of one that recorded nothing is tried again as a
// double tap. A key pressed with modifiers, or a function key alone, is
// taken as an ordinary combination. Letting go of a chord records nothing.
class PasteHotKeyRecordView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(bool showsClearButton READ showsClearButton WRITE setShowsClearButton)
    Q_PROPERTY(QColor disableTextColor READ disableTextColor WRITE setDisableTextColor)
public:
    // keys reads key presses as combinations; defaults takes the modifier
    // codes. Either may be null.
    PasteHotKeyRecordView(const HotKeyCenter* keys, Settings* settings, QWidget* parent = nullptr);
    ~PasteHotKeyRecordView() override;

    int currId = 0;
    // Whether a combination may be recorded; unset: every one may.
    std::function<bool(const KeyCombo&)> acceptsCombination;

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& colour);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor& colour);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool showsClearButton() const { return m_showsClear; }
    void setShowsClearButton(bool shows);
    QColor disableTextColor() const { return m_disabledText; }
    void setDisableTextColor(const QColor& colour);

    std::optional<KeyCombo> keyCombo() const { return m_combo; }
    void setKeyCombo(const std::optional<KeyCombo>& combo);
    bool isRecording() const { return m_recording; }
    bool beginRecording();
    void endRecording();
    void clearAndEndRecording();
    QToolButton* clearButton() const { return m_clear; }

    // The settings key currId selects.
    QString settingsKey() const;
    // The modifiers the box shows now, as event modifier flags.
    quint64 shownModifiers() const;
    // The four names, in the order the box shows them.
    static QStringList modifierNames();

Q_SIGNALS:
    void recordingChanged(bool recording);
    // A combination was recorded (the recording then ends).
    void combinationRecorded(const KeyCombo& combo);
    // The clear button emptied the box (the recording then ends).
    void combinationCleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void record(const KeyCombo& combo);
    bool mayRecord(const KeyCombo& combo);
    void modifiersChanged(quint64 held);
    void placeClearButton();

    const HotKeyCenter* m_keys;
    Settings* m_settings;
    QColor m_background = Qt::white;
    QColor m_tint;
    QColor m_border = Qt::white;
    qreal m_borderWidth = 0;
    qreal m_cornerRadius = 0;
    bool m_showsClear = true;
    QColor m_disabledText;
    bool m_recording = false;
    std::optional<KeyCombo> m_combo;
    QToolButton* m_clear = nullptr;
    quint64 m_inputModifiers = 0;
    quint64 m_doubleTapModifier = 0;
    bool m_multiModifiers = false;
};

// Event modifier flags of Qt's keyboard modifiers on this system (Ctrl is
// Command, Alt Option, Super Control).
quint64 eventFlagsFromQt(Qt::KeyboardModifiers modifiers);
