#pragma once

#include <QFileDialog>
#include <QString>

// The dialog behind "Share File…": it chooses one file or one folder. A file
// is chosen as in any open dialog; a folder by typing its name (or path) and
// pressing Share, while a double click, or a folder selected in the list,
// still opens it. Qt's own dialog, so that it behaves alike on every desktop.
class ShareItemChooser : public QFileDialog {
public:
    explicit ShareItemChooser(const QString& folder, QWidget* parent = nullptr);

    // The chosen file or folder, once accepted.
    QString chosenPath() const { return m_chosen; }

    // Runs the dialog; the chosen path, or empty when the user cancelled.
    static QString choose(const QString& folder, QWidget* parent = nullptr);

    void accept() override;

private:
    QString m_chosen;
};
