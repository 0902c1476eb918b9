/*
 * Compares and hashes emoji by canonical text rather than by code units, going through the
 * variants recursively.
 */
#include "emoji/model/Emoji.h"

#include "foundation/utilities/TextHelpers.h"

#include <QHash>

namespace {

QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

bool operator==(const Emoji& a, const Emoji& b)
{
    // The variant counts are compared first, so the loop below can index both lists by the same i.
    if (!canonicallyEqual(a.string, b.string) || !canonicallyEqual(a.metadata, b.metadata) ||
        a.skinToneVariants.size() != b.skinToneVariants.size())
        return false;
    for (qsizetype i = 0; i < a.skinToneVariants.size(); ++i)
        if (a.skinToneVariants.at(i) != b.skinToneVariants.at(i))
            return false;
    return true;
}

size_t qHash(const Emoji& emoji, size_t seed)
{
    // Hashing the composed form gives canonically equal strings the same hash, which operator==
    // requires.
    seed = qHashMulti(seed, composed(emoji.string), emoji.skinToneVariants.size());
    for (const Emoji& variant : emoji.skinToneVariants)
        seed = qHashMulti(seed, qHash(variant, 0));
    return qHashMulti(seed, composed(emoji.metadata));
}
