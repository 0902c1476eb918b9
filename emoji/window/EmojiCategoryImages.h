#pragma once

#include <QIcon>
#include <QString>

// The images of the category bar, drawn from emoji: a category's image in
// grey ("smile"), its "selected" image in colour on the selection colour
// ("smile_selected"); "next" and "previous" are arrows. A name it does not
// know gives a null icon.
namespace EmojiCategoryImages {

inline constexpr int kSide = 22;

QIcon image(const QString& name);

} // namespace EmojiCategoryImages
