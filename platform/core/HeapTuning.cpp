#include "platform/core/HeapTuning.h"

#include <malloc.h>

#include <cstdio>

namespace {

constexpr int kLargestHeapBuffer = 4 * 1024 * 1024;
constexpr int kFreeHeapKept = 64 * 1024 * 1024;

} // namespace

void tuneHeapForClipBuffers()
{
    if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer) != 1 ||
        mallopt(M_TRIM_THRESHOLD, kFreeHeapKept) != 1)
        std::fprintf(stderr, "The memory allocator could not be tuned; going on without.\n");
}
