#pragma once

#include <QDialog>

class QCheckBox;
class Settings;

// The notice shown before dictation starts: what dictation does, and a check
// box that keeps it from appearing again ("Don'tShowSpeech" holds the box's
// state, written at every click).
class SpeakTextAlert : public QDialog {
    Q_OBJECT
public:
    explicit SpeakTextAlert(Settings& settings, QWidget* parent = nullptr);

    // Shows the notice in front of every window and waits for OK.
    void showWindow();
    void okPressed();
    void onCheckBoxAction(bool checked);

    // True once OK was pressed.
    bool alertResult = false;

    QCheckBox* checkBox() const { return m_checkBox; }

private:
    Settings& m_settings;
    QCheckBox* m_checkBox = nullptr;
};
