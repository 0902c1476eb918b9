#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class DesktopApplications;

// The start-of-line/end-of-line tool: adds a text to the start and/or end of
// every line of a clip's text, or removes it from the lines that carry it,
// then pastes the result into the frontmost application. One window serves
// the whole run; closing it only hides it.
class StartLineEndLineWindow : public QWidget {
    Q_OBJECT
public:
    // Pastes a text into the frontmost application; false when there is no
    // engine to paste with (the window then stays open).
    using PasteText = std::function<bool(const QString&)>;

    // With a workspace, the window gives the focus back to the application
    // that was in front before it and pastes once that application has it
    // again: the window has the keyboard focus while it is used, and a paste
    // key sent while the window manager is still moving the focus would reach
    // no application.
    explicit StartLineEndLineWindow(PasteText pasteText, DesktopApplications* desktopApps = nullptr,
                                    QWidget* parent = nullptr);

    // Empties the start and end fields (the mode stays as last chosen), then
    // shows the window centred and in front.
    void showWindow();
    // The text to work on; set after showWindow() by the opener.
    void setClipText(const QString& text);

    void addPressed();
    void deletePressed();
    void cancelPressed();
    // Applies the mode to every line and pastes the result. Does nothing while
    // no mode is chosen or both fields are empty.
    void okPressed();

    QPlainTextEdit* ClipTxt = nullptr;
    QLineEdit* startLineTextField = nullptr;
    QLineEdit* endLineTextField = nullptr;
    QRadioButton* addRadioButton = nullptr;
    QRadioButton* deleteRadioButton = nullptr;
    // The line over a text shown in part (hidden otherwise).
    QLabel* partNotice() const { return m_partNotice; }

private:
    QLabel* m_partNotice = nullptr;
    // The text as the opener gave it. The text view keeps its own form of
    // line breaks (a carriage return with a line feed becomes one break), so
    // the given text is used for as long as the user has not edited it.
    QString m_clipText;
    PasteText m_pasteText;
    DesktopApplications* m_desktopApps = nullptr;
};
