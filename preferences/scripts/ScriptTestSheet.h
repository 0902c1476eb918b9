#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class ScriptRunner;

// The sheet on which the user tries the script being edited: it shows the
// script, takes an input text and shows what a run printed. Runs don't block
// the window; Stop ends one early. The run takes the editor's source and
// type at the moment Run is pressed.
class ScriptTestSheet : public QDialog {
    Q_OBJECT
public:
    ScriptTestSheet(ScriptRunner& runner, std::function<QString()> source,
                    std::function<QString()> type, QWidget* parent);
    ~ScriptTestSheet() override;

    // Shows the sheet with the script, an empty input and an empty result.
    void begin(const QString& source);

    void runScriptButtonTapped();
    void stopButtonTapped();
    void closeButtonTapped();

    QPlainTextEdit* scriptView() const { return m_script; }
    QPlainTextEdit* inputView() const { return m_input; }
    QPlainTextEdit* resultView() const { return m_result; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }

private:
    void showRunning(bool running);

    ScriptRunner& m_runner;
    std::function<QString()> m_source;
    std::function<QString()> m_type;
    QPlainTextEdit* m_script = nullptr;
    QPlainTextEdit* m_input = nullptr;
    QPlainTextEdit* m_result = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
};
