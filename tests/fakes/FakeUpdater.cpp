#include "tests/fakes/FakeUpdater.h"

// Everything is inline; this file gives the class its meta-object.
