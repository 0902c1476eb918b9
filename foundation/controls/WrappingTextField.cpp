/*
 * Lays a placeholder label over a multi-line text view and mediates between that view and the
 * caller. An edit refreshes the placeholder and goes out as textEdited(), unless setText() caused
 * it. Return and focus gains reported by the view pass through writeFocusBinding(), which records
 * and signals the state, while actual focus moves are queued and made in syncFocus().
 */
#include "foundation/controls/WrappingTextField.h"

#include "foundation/controls/WrappingTextEdit.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include <array>

namespace {

// Indexed by the ReturnKeyType value, so the order must follow the enum: Go is 4 and yields "go".
constexpr std::array<const char16_t*, 7> kReturnKeyRawValues{
    u"done", u"next", u"default", u"continue", u"go", u"search", u"send"};

} // namespace

QString WrappingTextField::rawValue(ReturnKeyType type)
{
    return QString::fromUtf16(kReturnKeyRawValues[std::size_t(type)]);
}

std::optional<WrappingTextField::ReturnKeyType>
WrappingTextField::returnKeyTypeFromRawValue(QStringView raw)
{
    for (std::size_t i = 0; i < kReturnKeyRawValues.size(); ++i) {
        if (raw == QStringView(kReturnKeyRawValues[i]))
            return ReturnKeyType(i);
    }
    return std::nullopt;
}

WrappingTextField::WrappingTextField(const QString& title, ReturnKeyType returnKeyType,
                                     std::function<void()> onCommit, QWidget* parent)
    : QWidget(parent), m_title(title), m_returnKeyType(returnKeyType),
      m_onCommit(std::move(onCommit))
{
    setFixedHeight(kHeight);
    QFont font = this->font();
    font.setPixelSize(kFontPixelSize);
    setFont(font);

    m_textView = new WrappingTextEdit(this);
    m_textView->setFont(font);
    // A screen reader names the field by its title, as a field is named by
    // its placeholder.
    m_textView->setAccessibleName(title);
    setFocusProxy(m_textView);

    m_placeholder = new QLabel(title, this);
    m_placeholder->setFont(font);
    // Clicks on the title fall through to the text view beneath it.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette colours = m_placeholder->palette();
    colours.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_placeholder->setPalette(colours);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // placeholderOpacity() and updatePlaceholder() cast the label's effect to this type unchecked,
    // so it must stay in place and keep its type.
    auto* opacity = new QGraphicsOpacityEffect(m_placeholder);
    m_placeholder->setGraphicsEffect(opacity);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView, 0, 0);
    layout->addWidget(m_placeholder, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->raise();

    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        updatePlaceholder();
        if (!m_settingText)
            Q_EMIT textEdited(text());
    });
    updatePlaceholder();
}

WrappingTextField::~WrappingTextField() = default;

QString WrappingTextField::text() const
{
    return m_textView->toPlainText();
}

void WrappingTextField::setText(const QString& text)
{
    // setPlainText() would reset the cursor and the undo history, so an equal text is left alone.
    if (text == this->text())
        return;
    // textChanged arrives while setPlainText() is still running, so the flag needs to cover just
    // this call.
    m_settingText = true;
    m_textView->setPlainText(text);
    m_settingText = false;
}

void WrappingTextField::setIsFocused(bool focused)
{
    if (!m_focusBinding)
        return;
    // No isFocusedChanged() here: the change came from the caller.
    m_isFocused = focused;
    QTimer::singleShot(0, this, [this, focused] { syncFocus(focused); });
}

qreal WrappingTextField::placeholderOpacity() const
{
    return static_cast<QGraphicsOpacityEffect*>(m_placeholder->graphicsEffect())->opacity();
}

void WrappingTextField::commit()
{
    // The state is written before the callback so that the callback can override it. If it calls
    // setIsFocused(true), the sync queued here reads m_isFocused as true when it runs, and the
    // focus stays.
    writeFocusBinding(false);
    if (m_onCommit)
        m_onCommit();
    Q_EMIT committed();
}

void WrappingTextField::textViewFocused()
{
    writeFocusBinding(true);
}

void WrappingTextField::writeFocusBinding(bool focused)
{
    if (!m_focusBinding)
        return;
    // An unchanged value is not signalled again, but a false still queues the sync below.
    const bool changed = m_isFocused != focused;
    m_isFocused = focused;
    if (changed)
        Q_EMIT isFocusedChanged(focused);
    // The caller's state drives the focus: a false written on Return gives it
    // up on the next turn, as any change of the binding does.
    if (!focused)
        QTimer::singleShot(0, this, [this] { syncFocus(m_isFocused); });
}

void WrappingTextField::syncFocus(bool wanted)
{
    QWidget* top = window();
    // hasFocus() is false while the window is inactive; setFocus() then takes effect once the
    // window becomes active.
    const bool focused = top && top->focusWidget() == m_textView && m_textView->hasFocus();
    if (!wanted && focused)
        m_textView->clearFocus();
    else if (wanted && !focused && top)
        m_textView->setFocus(Qt::OtherFocusReason);
}

void WrappingTextField::updatePlaceholder()
{
    // No fade: the title disappears with the first character.
    auto* effect = static_cast<QGraphicsOpacityEffect*>(m_placeholder->graphicsEffect());
    effect->setOpacity(text().isEmpty() ? kPlaceholderOpacity : 0.0);
}
