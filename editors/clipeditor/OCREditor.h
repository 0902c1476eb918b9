#pragma once

#include "editors/clipeditor/ClipEditorBase.h"

class ClipReader;
class QProgressBar;

// The editor window of a recognised text: Save files the edited text as a
// new History clip, after which Update writes further edits back into that
// clip.
class OCREditor : public ClipEditorBase {
    Q_OBJECT
public:
    OCREditor(ClipReader& clips, ClipWriter& store, QWidget* parent = nullptr);

    // Saves the text as the newest History clip and edits that clip from
    // then on.
    void saveBtnTapped();
    // Writes the text back into the clip.
    void updateBtnTapped();

    QPushButton* updateBtn() const { return m_updateBtn; }
    QWidget* progressView() const { return m_progressView; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* progressLbl() const { return m_progressLbl; }

private:
    void showProgress(const QString& what);

    ClipReader& m_clips;
    QPushButton* m_updateBtn;
    QWidget* m_progressView;
    QProgressBar* m_progressBar;
    QLabel* m_progressLbl;
};
