#pragma once

// Internal to the X11 code of the platform layer: owns what xcb hands out
// with malloc (replies, events) and frees it.

#include <cstdlib>
#include <memory>

struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;
