#pragma once

#include <QtGlobal>

// A program at the other end of the clipboard: the one that made a copy, or
// the one with the keyboard, which a copy key sent now goes to. Known by its
// connection to the display (the windows it makes through one connection
// have that in common) and, where the display tells it, by its process.
struct ClipboardProgram {
    // The process; 0 when the display doesn't tell it.
    qint64 process = 0;
    // The connection the window was made through; 0 when there is none.
    quint32 connection = 0;
    // The window that owns the copy, or that has the keyboard; 0 when none.
    quint32 window = 0;

    // Whether the program can be told at all.
    bool isKnown() const { return connection != 0 || process != 0; }
    // Whether both are one program: windows made through one connection, or
    // through two connections of one process (a program may copy through a
    // connection of its own, beside the one its windows are on). False when
    // either is unknown.
    bool isSameProgram(const ClipboardProgram& other) const
    {
        if (!isKnown() || !other.isKnown())
            return false;
        if (connection != 0 && connection == other.connection)
            return true;
        return process != 0 && process == other.process;
    }
    bool operator==(const ClipboardProgram& other) const = default;
};
