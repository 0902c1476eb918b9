#pragma once

#include "emoji/model/EmojiItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Settings;

// The emoji the user picked last, most recent first, each at most once and
// at most "CollectionSize" of them, kept in the settings under
// "FREQUENTLY USED". Holds nothing in memory: every operation reads the
// setting afresh and every change is stored at once.
class FrequentEmojiDB {
public:
    static constexpr int kDefaultCapacity = 35;

    // Registers the fallback 35 for "CollectionSize" (never written to the
    // settings file).
    explicit FrequentEmojiDB(Settings& settings);

    const QString sizeKey;

    // The stored list, cut to the capacity; empty when there is none or it
    // can't be read (one console line per damaged value; the value is left
    // in place until the next pick replaces it).
    QList<EmojiItem> load() const;
    void save(const QList<EmojiItem>& items);
    // Records a pick: the emoji moves to the front (with this name), the
    // oldest entry drops out when the list is full.
    void add(const QString& string, const QString& metadata);

    // "CollectionSize": below 1 counts as 1, a value that is not a number as
    // 35.
    int capacity() const;

private:
    Settings& m_settings;
    mutable QByteArray m_reportedDamage;
};
