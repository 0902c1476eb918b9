#include "TestSession.h"

#include "platform/core/HeapTuning.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

// Benchmarks run in the same private session as the tests. Pass --x11 first
// to run them against a private X server.
int main(int argc, char** argv)
{
    bool x11 = false;
    if (argc > 1 && std::strcmp(argv[1], "--x11") == 0) {
        x11 = true;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    // Measured with the allocator set up as the application sets it.
    tuneHeapForClipBuffers();
    benchmark::Initialize(&argc, argv);
    TestSession& session = TestSession::instance();
    session.setUpPrivateEnvironment();
    if (x11 && !session.startX11()) {
        std::fprintf(stderr, "The X11 session could not be started.\n");
        return 1;
    }
    {
        QApplication application(argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    session.tearDown();
    return 0;
}
