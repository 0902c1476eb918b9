#pragma once

#include "editors/clipview/ClipView.h"

#include <QWidget>

#include <memory>

class ClipTextEditor;
class ClipWriter;
class QHBoxLayout;
class QLabel;
class QPushButton;

// What the two clip editor windows share: the clip being edited, the rich
// text editor of the clip manager showing its text, the reset button, and
// the writing of the edited text into the clip's dictionary.
class ClipEditorBase : public QWidget {
    Q_OBJECT
public:
    // The clip being edited; set before showWindow().
    std::unique_ptr<ClipView> clip;

    // Shows the window in front and the clip's text: its rich text, then its
    // plain text when it has one (which then shows without formatting).
    void showWindow();
    // The clip's plain text again.
    void resetBtnTapped();

    ClipTextEditor* textView() const { return m_editor; }
    QPushButton* resetBtn() const { return m_resetBtn; }
    QPushButton* saveBtn() const { return m_saveBtn; }
    // Why the clip's text can't be edited or was not written; hidden when
    // all is well.
    QLabel* problemLabel() const { return m_problem; }
    // The editor's text as the user sees it.
    QString editedText() const;

protected:
    ClipEditorBase(ClipWriter& store, const QString& title, QWidget* parent);

    // The clip's dictionary with the edited text in it; nothing (with the
    // reason shown) when it can't be written.
    std::optional<ClipDictionary> editedDictionary(const QString& text, const char* otherKeyLine);
    void showProblem(const QString& problem);

    ClipWriter& m_store;
    ClipTextEditor* m_editor;
    QPushButton* m_resetBtn;
    QPushButton* m_saveBtn;
    QLabel* m_problem;
    QHBoxLayout* m_buttons;
};
