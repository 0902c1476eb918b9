#pragma once

#include <QString>

// An application as the desktop knows it.
struct ApplicationInfo {
    // What the application is called in stored clips and settings: its
    // desktop-entry id without ".desktop" ("org.gnome.TextEditor"), or, with
    // no desktop entry, its WM_CLASS class ("XTerm").
    QString name;
    // Where it lives: the path of its desktop entry, or, with no desktop
    // entry, its executable.
    QString url;
    // The desktop-entry id ("org.gnome.TextEditor.desktop"); empty when the
    // application has no desktop entry.
    QString appId;
    // The name shown to the user (the entry's Name), else name.
    QString displayName;
    // A themed icon name or an absolute icon file; may be empty.
    QString iconName;
    // The entry is a web browser: its categories name "WebBrowser", or it
    // opens http links.
    bool isWebBrowser = false;

    bool isValid() const { return !name.isEmpty(); }
    bool operator==(const ApplicationInfo& other) const = default;
};

// A running application, as found from one of its top-level windows.
struct RunningApplication {
    ApplicationInfo application;
    // 0 when the window doesn't say.
    qint64 pid = 0;
    // The top-level window (an X11 window id); 0 when none.
    quint32 window = 0;
    // WM_CLASS of the window: instance and class names.
    QString wmInstance;
    QString wmClass;

    bool operator==(const RunningApplication& other) const = default;
};
