/*
 * Switches the test session to a seat, also before stopping its program.
 */
#include "ProgramSeat.h"

#include "TestSession.h"

void ProgramSeat::use() const
{
    TestSession::instance().useSeat(seat);
}

void ProgramSeat::stop()
{
    use();
    if (app && app->isRunning())
        app->terminate();
    app.reset();
}
