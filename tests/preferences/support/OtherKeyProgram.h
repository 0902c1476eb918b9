#pragma once

#include "platform/keyboard/X11HotKeyCenter.h"
#include "platform/keyboard/X11Keyboard.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

// Another program holding key combinations: xbindkeys with one binding that
// touches a file.
class OtherKeyProgram {
public:
    OtherKeyProgram(const QString& folder, const QString& keys);
    ~OtherKeyProgram();

    bool running() const { return m_process.state() == QProcess::Running; }
    bool pressed() const;
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QString m_marker;
    QProcess m_process;
    QByteArray m_output;
};

// The real desktop's keyboard and hot keys under the test desktop.
struct RealKeys {
    RealKeys() : keyboard(std::make_shared<X11Keyboard>()), x11Keys(keyboard) {}
    std::shared_ptr<X11Keyboard> keyboard;
    X11HotKeyCenter x11Keys;
};
