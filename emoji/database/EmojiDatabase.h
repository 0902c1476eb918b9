#pragma once

#include "emoji/model/Emoji.h"

#include <QList>
#include <QString>
#include <QStringList>

// The emoji the picker offers, in named sections, and the search over their
// names.
class EmojiDatabase {
public:
    virtual ~EmojiDatabase() = default;

    // The section names in section order.
    virtual QStringList categories() const = 0;
    // The emoji of a section, in order; empty for a name that is no section.
    virtual QList<Emoji> emojisInCategory(const QString& name) const = 0;
    // Every emoji whose name contains the term, compared in lower case; an
    // empty term finds nothing.
    virtual QList<Emoji> search(const QString& term) const = 0;
    // Rebuilds the "FREQUENTLY USED" section from the stored list.
    virtual void addFrequentlyUsed() = 0;
};
