#pragma once

#include <QObject>

#include <memory>

class Alert;
class ApplicationShell;
class ResizeImageWindow;
struct ClipActionWindows;
struct ClipMenuActionServices;
struct ShellWindows;

// Builds the note windows, the pinned clip windows and the image resize
// dialog, and plugs them into the shell's and the action menu's hooks. Note
// and pinned windows are made anew each time and delete themselves when
// closed; the resize dialog is made on first use and kept for the run.
class ClipWindows : public QObject {
    Q_OBJECT
public:
    ClipWindows(Alert& alert, ApplicationShell& shell, QObject* parent = nullptr);
    ~ClipWindows() override;

    // The hooks are emptied again when this goes.
    void plugInto(ShellWindows& windows, ClipMenuActionServices& actions);

    void openNoteWindow();
    void resizeImage(const QImage& image);
    ResizeImageWindow* resizeDialog() const { return m_resize.get(); }

private:
    Alert& m_alert;
    ApplicationShell& m_shell;
    ShellWindows* m_shellWindows = nullptr;
    ClipActionWindows* m_actionWindows = nullptr;
    std::unique_ptr<ResizeImageWindow> m_resize;
};
