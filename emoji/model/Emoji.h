#pragma once

#include <QList>
#include <QString>

#include <cstddef>

// One emoji of the emoji table: the emoji itself, its skin-tone variants in
// table order (each without variants of its own) and its name (for a variant,
// the whole name, "thumbs up: light skin tone").
struct Emoji {
    QString string;
    QList<Emoji> skinToneVariants;
    QString metadata;

    Emoji() = default;
    Emoji(QString string, QList<Emoji> skinToneVariants, QString metadata)
        : string(std::move(string)), skinToneVariants(std::move(skinToneVariants)),
          metadata(std::move(metadata))
    {}
};

// Equal when the strings, the variant lists (in order) and the names are
// equal; texts compare as Unicode canonical equivalents (composed and
// decomposed forms are equal).
bool operator==(const Emoji& a, const Emoji& b);
inline bool operator!=(const Emoji& a, const Emoji& b)
{
    return !(a == b);
}
// Consistent with ==: the string, the variant list (its length, then each
// variant) and the name, in that order.
size_t qHash(const Emoji& emoji, size_t seed = 0);
