#pragma once

#include <QLabel>

// A line that a screen reader speaks when it appears, as it speaks a desktop
// notification, while the keyboard stays where it is: a form's error, the
// number of a filter's matches. On the accessibility bus it is a notification
// named by its text (AccessibleNotice).
//
// A notice on the screen is spoken as it is shown, and again whenever say()
// gives it a text while it shows. A notice for the screen reader alone
// never shows: say() tells the bus it appeared, and nothing on the screen
// moves.
class SpokenNotice : public QLabel {
    Q_OBJECT
public:
    enum class Seen { OnScreen, ByScreenReadersOnly };

    explicit SpokenNotice(Seen seen = Seen::OnScreen, QWidget* parent = nullptr);
    ~SpokenNotice() override;

    Seen seen() const { return m_seen; }
    // Sets the text and has it spoken: a notice on the screen is shown.
    void say(const QString& text);

Q_SIGNALS:
    // The text was handed to the accessibility bus to be spoken (whether or
    // not a screen reader listens now).
    void spoken(const QString& text);

private:
    Seen m_seen;
};
