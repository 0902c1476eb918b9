#pragma once

// Tunes the C library's allocator for a program that reads clips of
// hundreds of kilobytes (pictures, documents) one after another. By default
// each such buffer is a fresh mapping from the kernel, returned when freed,
// so every page of the next one is faulted in again: on a virtual machine
// that was half the time of loading a page of clips. Buffers up to 4 MB now
// come from the heap and are reused; the heap gives memory back once more
// than 64 MB of it is free at its top, and all it holds free once the
// program is quiet again (HeapRelease).
void tuneHeapForClipBuffers();
