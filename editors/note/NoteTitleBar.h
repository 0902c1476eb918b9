#pragma once

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The note window's own title bar: the note's title between a close button
// on the left and the save and settings buttons on the right. A press on it
// moves the window.
class NoteTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 15;

    NoteTitleBar(const QString& title, QTextEdit* textView, QWidget* parent);

    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* settingsButton() const { return m_settingsButton; }
    QTextEdit* textView() const { return m_textView; }

Q_SIGNALS:
    void closeWindow();
    void saveNote();
    void openSettings();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_titleLabel;
    QPushButton* m_closeButton;
    QPushButton* m_saveButton;
    QPushButton* m_settingsButton;
    QPointer<QTextEdit> m_textView;
};
