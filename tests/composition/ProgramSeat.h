#pragma once

#include "TessarineProcess.h"

#include <QString>

#include <memory>

// One machine of a test that runs the program on several: a seat of the
// test session (a display, home and bus of its own) and the program that
// runs there.
struct ProgramSeat {
    QString name;
    int seat = 0;
    std::unique_ptr<TessarineProcess> app;

    // Makes this seat the one the checks and tools reach.
    void use() const;
    // Ends the seat's program, if it runs, and lets it go.
    void stop();
};
