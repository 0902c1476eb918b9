#pragma once

#include <QString>

// The store at the largest size the program allows: 250 clip sets of 500
// clips each, one clip in ten an image of about 500 KB (see Shape), the
// rest texts, one text in fifty with a switched-on trigger ("t<number>").
// Built once into the folder (the builder runs in a child process so the
// benchmarks' own memory figures stay clean) and reused afterwards.
namespace FullStoreBuilder {

inline constexpr int kClipSets = 250;
inline constexpr int kClipsPerSet = 500;
inline constexpr int kImageBytes = 500 * 1024;

// A smaller store of the same make (the folder benchmarks use one).
struct Shape {
    int clipSets = kClipSets;
    int clipsPerSet = kClipsPerSet;
    int imageBytes = kImageBytes;
    // The images are PNGs that decode (noise, so they keep their size; 64
    // different ones, each image clip holding its own copy) rather than
    // random bytes that only stand for one.
    bool decodableImages = false;
    // One clip in this many is an image; 0: texts only.
    int imageEvery = 10;
};

// The store folder (holding Tessarine.sqlite); empty when it can't be built.
QString ensureBuilt(const QString& folder, const Shape& shape = Shape());

} // namespace FullStoreBuilder
