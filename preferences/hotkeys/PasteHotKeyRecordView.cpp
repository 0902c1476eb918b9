#include "preferences/hotkeys/PasteHotKeyRecordView.h"

#include "platform/core/Settings.h"
#include "platform/keyboard/HotKeyCenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Shift, Super, Alt, Ctrl: the order of the box.
constexpr std::array<quint64, 4> kValidModifiers{EventModifierShift, EventModifierControl,
                                                 EventModifierOption, EventModifierCommand};
constexpr quint64 kModifierMask =
    EventModifierShift | EventModifierControl | EventModifierOption | EventModifierCommand;

// Function keys' key codes (F1 ... F12).
constexpr std::array<int, 12> kFunctionKeys{122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};

constexpr int kDoubleTapMs = 300;

quint64 modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return EventModifierShift;
    case Qt::Key_Control:
        return EventModifierCommand;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return EventModifierOption;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return EventModifierControl;
    default:
        return 0;
    }
}

int heldCount(quint64 held)
{
    int count = 0;
    for (quint64 modifier : kValidModifiers)
        count += (held & modifier) ? 1 : 0;
    return count;
}

// The code stored for a lone modifier: Ctrl 0, Super 1, Shift 2, Alt 3.
int modifierCode(quint64 modifier)
{
    switch (modifier) {
    case EventModifierCommand:
        return 0;
    case EventModifierControl:
        return 1;
    case EventModifierShift:
        return 2;
    default:
        return 3;
    }
}

} // namespace

quint64 eventFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= EventModifierShift;
    if (modifiers & Qt::ControlModifier)
        flags |= EventModifierCommand;
    if (modifiers & Qt::AltModifier)
        flags |= EventModifierOption;
    if (modifiers & Qt::MetaModifier)
        flags |= EventModifierControl;
    return flags;
}

PasteHotKeyRecordView::PasteHotKeyRecordView(const HotKeyCenter* keys, Settings* settings,
                                             QWidget* parent)
    : QWidget(parent), m_keys(keys), m_settings(settings),
      m_tint(QApplication::palette().color(QPalette::Highlight)),
      m_disabledText(QApplication::palette().color(QPalette::Disabled, QPalette::WindowText))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumSize(180, 26);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setToolTip(QStringLiteral("Clear"));
    connect(m_clear, &QToolButton::clicked, this, &PasteHotKeyRecordView::clearAndEndRecording);
}

PasteHotKeyRecordView::~PasteHotKeyRecordView() = default;

QStringList PasteHotKeyRecordView::modifierNames()
{
    return {QStringLiteral("Shift"), QStringLiteral("Super"), QStringLiteral("Alt"),
            QStringLiteral("Ctrl")};
}

QString PasteHotKeyRecordView::settingsKey() const
{
    return currId == 10 ? QStringLiteral("SingleClipPastingKey")
                        : QStringLiteral("MULTIPLEClipPastingKey");
}

// ---------------------------------------------------------------------------
// Appearance

void PasteHotKeyRecordView::setBackgroundColor(const QColor& colour)
{
    m_background = colour;
    update();
}

void PasteHotKeyRecordView::setTintColor(const QColor& colour)
{
    m_tint = colour;
    update();
}

void PasteHotKeyRecordView::setBorderColor(const QColor& colour)
{
    m_border = colour;
    update();
}

void PasteHotKeyRecordView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void PasteHotKeyRecordView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void PasteHotKeyRecordView::setShowsClearButton(bool shows)
{
    m_showsClear = shows;
    placeClearButton();
    update();
}

void PasteHotKeyRecordView::setDisableTextColor(const QColor& colour)
{
    m_disabledText = colour;
    update();
}

void PasteHotKeyRecordView::setKeyCombo(const std::optional<KeyCombo>& combo)
{
    m_combo = combo;
    update();
}

quint64 PasteHotKeyRecordView::shownModifiers() const
{
    return (m_combo ? m_combo->eventModifiers() : m_inputModifiers) & kModifierMask;
}

// ---------------------------------------------------------------------------
// Recording

bool PasteHotKeyRecordView::beginRecording()
{
    if (!isEnabled())
        return false;
    if (m_recording)
        return true;
    update();
    m_recording = true;
    Q_EMIT recordingChanged(true);
    return true;
}

void PasteHotKeyRecordView::endRecording()
{
    if (!m_recording)
        return;
    m_inputModifiers = 0;
    m_doubleTapModifier = 0;
    m_multiModifiers = false;
    m_recording = false;
    Q_EMIT recordingChanged(false);
    update();
}

void PasteHotKeyRecordView::clearAndEndRecording()
{
    m_combo.reset();
    m_inputModifiers = 0;
    update();
    Q_EMIT combinationCleared();
    endRecording();
}

bool PasteHotKeyRecordView::mayRecord(const KeyCombo& combo)
{
    return !acceptsCombination || acceptsCombination(combo);
}

void PasteHotKeyRecordView::record(const KeyCombo& combo)
{
    m_combo = combo;
    Q_EMIT combinationRecorded(combo);
    endRecording();
}

void PasteHotKeyRecordView::modifiersChanged(quint64 held)
{
    m_inputModifiers = held;
    update();
    const int count = heldCount(held);
    if (count >= 2) {
        m_multiModifiers = true;
        return;
    }
    if (m_multiModifiers || count == 0) {
        m_multiModifiers = false;
        return;
    }
    quint64 single = 0;
    for (quint64 modifier :
         {EventModifierCommand, EventModifierShift, EventModifierControl, EventModifierOption})
        if (held & modifier) {
            single = modifier;
            break;
        }
    if (m_doubleTapModifier & single) {
        const std::optional<KeyCombo> combo = KeyCombo::doubleTap(m_doubleTapModifier);
        if (combo && mayRecord(*combo))
            record(*combo);
        m_doubleTapModifier = 0;
    } else {
        m_doubleTapModifier = single;
        const std::optional<KeyCombo> combo = KeyCombo::doubleTap(single);
        if (combo && mayRecord(*combo)) {
            record(*combo);
            if (m_settings) {
                m_settings->setInteger(settingsKey(), modifierCode(single));
                m_settings->synchronize();
            }
        }
    }
    QPointer<PasteHotKeyRecordView> self(this);
    QTimer::singleShot(kDoubleTapMs, this, [self] {
        if (self)
            self->m_doubleTapModifier = 0;
    });
}

// ---------------------------------------------------------------------------
// Events

void PasteHotKeyRecordView::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && rect().contains(event->position().toPoint()) && !m_recording) {
        setFocus(Qt::MouseFocusReason);
        beginRecording();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PasteHotKeyRecordView::keyPressEvent(QKeyEvent* event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (const quint64 modifier = modifierOfKey(event->key())) {
        if (!m_recording) {
            m_inputModifiers = 0;
            QWidget::keyPressEvent(event);
            return;
        }
        // The state of a modifier's own press leaves it out.
        modifiersChanged(eventFlagsFromQt(event->modifiers()) | modifier);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        endRecording();
        return;
    }
    if (m_recording) {
        const std::optional<KeyCombo> read =
            m_keys ? m_keys->keyComboForKeyPress(event->nativeScanCode(), event->nativeModifiers())
                   : std::nullopt;
        const quint64 held = eventFlagsFromQt(event->modifiers()) & kModifierMask;
        if (read && held != 0) {
            const std::optional<KeyCombo> combo =
                KeyCombo::make(read->keyCode(), carbonFlagsFromEvent(held));
            if (combo && mayRecord(*combo)) {
                record(*combo);
                return;
            }
        } else if (read && std::find(kFunctionKeys.begin(), kFunctionKeys.end(), read->keyCode()) !=
                               kFunctionKeys.end()) {
            const std::optional<KeyCombo> combo = KeyCombo::make(read->keyCode(), 0);
            if (combo && mayRecord(*combo)) {
                record(*combo);
                return;
            }
        }
    } else if (event->key() == Qt::Key_Space) {
        beginRecording();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PasteHotKeyRecordView::keyReleaseEvent(QKeyEvent* event)
{
    if (const quint64 modifier = modifierOfKey(event->key()); modifier && m_recording) {
        modifiersChanged(eventFlagsFromQt(event->modifiers()) & ~modifier);
        return;
    }
    if (!m_recording)
        m_inputModifiers = 0;
    QWidget::keyReleaseEvent(event);
}

void PasteHotKeyRecordView::focusOutEvent(QFocusEvent* event)
{
    endRecording();
    QWidget::focusOutEvent(event);
}

void PasteHotKeyRecordView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            endRecording();
        update();
    }
    QWidget::changeEvent(event);
}

void PasteHotKeyRecordView::resizeEvent(QResizeEvent* event)
{
    placeClearButton();
    QWidget::resizeEvent(event);
}

void PasteHotKeyRecordView::placeClearButton()
{
    const qreal h = height();
    const qreal margin = (h - h / 1.7) / 2.6;
    const int side = int(h / 1.7 / 1.3) + 4;
    m_clear->setGeometry(int(width() - side - 1.5 * margin), int((h - side) * 0.5), side, side);
    m_clear->setIconSize(QSize(side - 4, side - 4));
    m_clear->setVisible(m_showsClear);
}

void PasteHotKeyRecordView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath background;
    background.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.fillPath(background, m_background);
    if (m_borderWidth > 0) {
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.drawRoundedRect(bounds.adjusted(m_borderWidth * 0.5, m_borderWidth * 0.5,
                                                -m_borderWidth * 0.5, -m_borderWidth * 0.5),
                                m_cornerRadius, m_cornerRadius);
    }
    if (m_recording) {
        painter.setPen(QPen(m_tint, 1.5));
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
    }

    // Four cells before the clear button, each with a modifier's name.
    const qreal h = bounds.height();
    const qreal margin = (h - h / 1.7) / 2.6;
    const qreal clearSide = m_showsClear ? h / 1.7 / 1.3 + 4 + 1.5 * margin : 0;
    const qreal cell = (bounds.width() - 1.5 * margin - clearSide) / 4.0;
    QFont font = this->font();
    font.setPixelSize(qMax(8, int(std::floor(qMin(h / 1.9, cell / 3.2)))));
    painter.setFont(font);
    const quint64 shown = shownModifiers();
    const QStringList names = modifierNames();
    for (int i = 0; i < 4; ++i) {
        QColor colour = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
        if (isEnabled())
            colour = (shown & kValidModifiers[size_t(i)]) ? m_tint : m_disabledText;
        painter.setPen(colour);
        const QRectF area(1.5 * margin + i * cell, margin, cell, h - 2 * margin);
        painter.drawText(
            area, Qt::AlignCenter,
            painter.fontMetrics().elidedText(names.at(i), Qt::ElideRight, int(area.width())));
    }
}
