#pragma once

#include <QIcon>
#include <QString>

// The images of the category bar, drawn from emoji: a category's image in
// grey ("smile"), its "selected" image in colour on the selection colour
// ("smile_selected"); "next" and "previous" are arrows. A name it does not
// know gives a null icon.
namespace EmojiCategoryImages {

inline constexpr int kSide = 22;

// A category of the bar: its image's name, the emoji the image is drawn from
// and the section of the emoji table it stands for.
struct Category {
    const char* image;
    const char* glyph; // UTF-8
    const char* section;
};
// The category of an image name ("smile"); null for any other name.
const Category* category(const QString& image);

QIcon image(const QString& name);

} // namespace EmojiCategoryImages
