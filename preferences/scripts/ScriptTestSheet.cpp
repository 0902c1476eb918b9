/*
 * Lets the user run a script on a typed input and read what it printed. The buttons call the
 * runner without waiting for the script, and the runner's finished signal fills in the result and
 * switches Run and Stop back. Source and type come from two functions called at each run, so
 * whatever these use must stay alive as long as runs can be started here.
 */
#include "preferences/scripts/ScriptTestSheet.h"

#include "foundation/controls/WindowCloseKeys.h"
#include "preferences/scripts/ScriptRunner.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ScriptTestSheet::ScriptTestSheet(ScriptRunner& runner, std::function<QString()> source,
                                 std::function<QString()> type, QWidget* parent)
    : QDialog(parent), m_runner(runner), m_source(std::move(source)), m_type(std::move(type))
{
    setObjectName(QStringLiteral("testScriptWin"));
    setWindowTitle(QStringLiteral("Try the Script"));
    closeOnKeys(this, ClosingKeys::CtrlW);
    setWindowModality(Qt::WindowModal);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Script:")));
    m_script = new QPlainTextEdit;
    m_script->setObjectName(QStringLiteral("textViewScript"));
    m_script->setReadOnly(true);
    m_script->setFont(fixed);
    column->addWidget(m_script, 2);
    column->addWidget(
        new QLabel(QStringLiteral("Input (the script's first argument: sys.argv[1], $1):")));
    m_input = new QPlainTextEdit;
    m_input->setObjectName(QStringLiteral("scriptInput"));
    m_input->setMaximumHeight(70);
    column->addWidget(m_input);
    column->addWidget(new QLabel(QStringLiteral("Result:")));
    m_result = new QPlainTextEdit;
    m_result->setObjectName(QStringLiteral("textViewScriptResult"));
    m_result->setReadOnly(true);
    m_result->setFont(fixed);
    column->addWidget(m_result, 2);
    auto* buttons = new QHBoxLayout;
    m_run = new QPushButton(QStringLiteral("Run"));
    m_run->setObjectName(QStringLiteral("runScriptButton"));
    m_stop = new QPushButton(QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("stopScriptButton"));
    m_close = new QPushButton(QStringLiteral("Close"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(m_run);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
    resize(520, 480);
    showRunning(false);

    connect(m_run, &QPushButton::clicked, this, &ScriptTestSheet::runScriptButtonTapped);
    connect(m_stop, &QPushButton::clicked, this, &ScriptTestSheet::stopButtonTapped);
    connect(m_close, &QPushButton::clicked, this, &ScriptTestSheet::closeButtonTapped);
    connect(&m_runner, &ScriptRunner::finished, this, [this](const QString& shown) {
        m_result->setPlainText(shown);
        showRunning(false);
    });
}

ScriptTestSheet::~ScriptTestSheet() = default;

void ScriptTestSheet::begin(const QString& source)
{
    m_script->setPlainText(source);
    m_result->clear();
    m_input->clear();
    // open() returns at once; the sheet then blocks its parent window without an event loop of its
    // own.
    open();
}

void ScriptTestSheet::runScriptButtonTapped()
{
    if (m_runner.isRunning())
        return;
    m_result->clear();
    // Set before run(), which may emit finished() before it returns, as when the input holds a NUL
    // character; set afterwards, it would undo the handler's switch back. The result is cleared
    // beforehand for the same reason: the message would be wiped.
    showRunning(true);
    m_runner.run(m_source(), m_type(), m_input->toPlainText());
    // Covers a run that is already over, or never began, when run() returns.
    if (!m_runner.isRunning())
        showRunning(false);
}

void ScriptTestSheet::stopButtonTapped()
{
    // The buttons change when finished() arrives, after the process has ended, and not here.
    m_runner.stop();
}

void ScriptTestSheet::closeButtonTapped()
{
    // With nothing running this does nothing; otherwise the script is killed, so closing by this
    // button doesn't leave it at work.
    m_runner.stop();
    accept();
}

void ScriptTestSheet::showRunning(bool running)
{
    m_run->setEnabled(!running);
    m_stop->setEnabled(running);
}
