#include "platform/core/HeapTuning.h"

#include <malloc.h>

#include <cstdio>

namespace {

constexpr int kLargestHeapBuffer = 4 * 1024 * 1024;
constexpr int kFreeHeapKept = 64 * 1024 * 1024;

} // namespace

void tuneHeapForClipBuffers()
{
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized build has the sanitizer's allocator, which has no such
    // settings.
    return;
#endif
    if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer) != 1 ||
        mallopt(M_TRIM_THRESHOLD, kFreeHeapKept) != 1)
        std::fprintf(stderr, "The memory allocator could not be tuned; going on without.\n");
}
