#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class Alert;
class NoteTitleBar;
class QTextEdit;

// What a note window works with.
struct NoteWindowServices {
    Alert& alert;
    // The clipboard engine's copy of a text, which its next poll files as
    // the newest History clip. Unset: nothing is saved (one console line).
    std::function<void(const QString&)> copyText;
    // The preferences window on the General pane's note tab. Unset: one
    // console line.
    std::function<void()> openSettings;
};

// A floating sticky note: a pale yellow frameless utility window in front of
// the others (a tiling window manager floats it) with a title bar of its own
// (close, save, settings) above a rich text area. Saving puts the note's
// plain text on the clipboard, so it becomes Clip 0 of History; the window
// stays open. Any number of notes may be open; each deletes itself when
// closed.
class NoteWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 250;
    static constexpr QLatin1StringView kTitlePrefix{"Jotlet Note - "};
    static constexpr QLatin1StringView kTitleDatePattern{"MMM d, yyyy h:mm a"};
    static constexpr QLatin1StringView kConfirmKey{"#SCHistoryJLT#NOTE"};
    // The save question: its title and its text.
    static constexpr const char* kSaveQuestionTitle = "Save Note?";
    static constexpr const char* kSaveQuestion =
        "Save this Jotlet Note to Clip 0 in the Tessarine History?";

    explicit NoteWindow(const NoteWindowServices& services,
                        const QDateTime& openedAt = QDateTime::currentDateTime());

    // Builds a new note window and brings it to the front.
    static NoteWindow* open(const NoteWindowServices& services);
    // "Jotlet Note - " and the date in the user's locale.
    static QString titleFor(const QDateTime& instant);

    void saveNote();
    void openSettings();

    NoteTitleBar* titleBar() const { return m_titleBar; }
    QTextEdit* textView() const { return m_textView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NoteWindowServices m_services;
    QTextEdit* m_textView;
    NoteTitleBar* m_titleBar;
};
