#pragma once

class ClipsDB;

// The two orders of clips by creation date. Both are total: clips with a
// creation date come before clips without one, and clips of the same date
// follow their place in the store (the newer row first in newestFirst).
enum class ClipOrder {
    newestFirst,
    oldestFirst,
    storeOrder, // creation order of the rows
};

// True when a goes before b, newest first (clip 0 of "History" first).
bool newestFirst(const ClipsDB& a, const ClipsDB& b);
// True when a goes before b, oldest first.
bool oldestFirst(const ClipsDB& a, const ClipsDB& b);
