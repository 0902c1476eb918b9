#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>
#include <optional>

class WrappingTextEdit;
class QLabel;

// A text field whose text wraps onto several lines while Return commits: it
// shows a faint placeholder title while empty, reports every edit, and can
// keep the keyboard focus in step with the caller's focus state.
//
// The caller's text lives outside the field: edits are reported with
// textEdited(); setText() replaces the field's text without reporting an edit
// and without committing. With the focus binding on, the field reports
// isFocusedChanged(true) when it takes the focus and false on Return, and the
// caller moves the focus with setIsFocused() (applied on the next turn of the
// event loop). Losing the focus never commits. The height stays at 20 points.
class WrappingTextField : public QWidget {
    Q_OBJECT
public:
    // The label kind of the Return key; stored and handed on, no effect here.
    enum class ReturnKeyType { Done, Next, Default, Continue, Go, Search, Send };
    static QString rawValue(ReturnKeyType type);
    static std::optional<ReturnKeyType> returnKeyTypeFromRawValue(QStringView raw);

    static constexpr int kHeight = 20;
    static constexpr int kFontPixelSize = 14;
    static constexpr qreal kPlaceholderOpacity = 0.5;

    WrappingTextField(const QString& title, ReturnKeyType returnKeyType = ReturnKeyType::Default,
                      std::function<void()> onCommit = {}, QWidget* parent = nullptr);
    ~WrappingTextField() override;

    QString title() const { return m_title; }
    QString text() const;
    void setText(const QString& text);
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }

    // The focus binding: off unless the caller asks for it.
    void setFocusBindingEnabled(bool enabled) { m_focusBinding = enabled; }
    bool hasFocusBinding() const { return m_focusBinding; }
    bool isFocused() const { return m_isFocused; }
    // The caller's focus state changed: move the focus to match.
    void setIsFocused(bool focused);

    // The opacity of the placeholder title now: half while the text is empty.
    qreal placeholderOpacity() const;
    WrappingTextEdit* textView() const { return m_textView; }

Q_SIGNALS:
    void textEdited(const QString& text);
    void isFocusedChanged(bool focused);
    void committed();

private:
    friend class WrappingTextEdit;
    // Return without Shift.
    void commit();
    void textViewFocused();
    void writeFocusBinding(bool focused);
    void syncFocus(bool wanted);
    void updatePlaceholder();

    QString m_title;
    ReturnKeyType m_returnKeyType;
    std::function<void()> m_onCommit;
    bool m_focusBinding = false;
    bool m_isFocused = false;
    bool m_settingText = false;
    WrappingTextEdit* m_textView = nullptr;
    QLabel* m_placeholder = nullptr;
};
