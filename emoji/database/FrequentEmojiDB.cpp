/*
 * Keeps a bounded, most-recent-first list of emoji in the settings. A pick loads the list, drops
 * the emoji's earlier entry, trims the end, puts the new entry in front and saves the whole list.
 * A value that can't be decoded loads as an empty list, so the next pick overwrites it.
 */
#include "emoji/database/FrequentEmojiDB.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QCryptographicHash>
#include <QVariant>

#include <climits>
#include <cmath>

FrequentEmojiDB::FrequentEmojiDB(Settings& settings)
    : sizeKey(DefaultsKey::CollectionSize), m_settings(settings)
{
    m_settings.registerDefaults({{sizeKey, qint64(kDefaultCapacity)}});
}

int FrequentEmojiDB::capacity() const
{
    const QVariant value = m_settings.object(sizeKey);
    double number = 0;
    // Only numeric types count; a number stored as text takes the default.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        number = double(value.toLongLong());
        break;
    case QMetaType::Double:
        number = value.toDouble();
        break;
    default:
        return kDefaultCapacity;
    }
    // NaN compares false with everything, so it would pass both range checks below and reach the
    // cast to int.
    if (std::isnan(number))
        return kDefaultCapacity;
    if (number < 1)
        return 1;
    // Converting a double beyond int's range is undefined, hence the cap. Fractions are cut: 12.7
    // gives 12.
    return number >= double(INT_MAX) ? INT_MAX : int(number);
}

QList<EmojiItem> FrequentEmojiDB::load() const
{
    const QByteArray data = m_settings.dataForKey(DefaultsKey::FrequentlyUsedEmoji);
    // Tells a missing setting from one that is present but empty; the latter goes on to the
    // decoder.
    if (data.isEmpty() && !m_settings.contains(DefaultsKey::FrequentlyUsedEmoji))
        return {};
    QString why;
    std::optional<QList<EmojiItem>> items = unarchiveEmojiItems(data, &why);
    if (!items) {
        const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
        // The digest remembers which damaged bytes were reported, so repeated loads of the same
        // value warn once.
        if (digest != m_reportedDamage) {
            m_reportedDamage = digest;
            qWarning("The frequently used emoji can't be read (%s); the list is empty",
                     qPrintable(why));
        }
        return {};
    }
    const int limit = capacity();
    if (items->size() > limit)
        items->resize(limit);
    return *items;
}

void FrequentEmojiDB::save(const QList<EmojiItem>& items)
{
    m_settings.setData(DefaultsKey::FrequentlyUsedEmoji, archiveEmojiItems(items));
}

void FrequentEmojiDB::add(const QString& string, const QString& metadata)
{
    QList<EmojiItem> items = load();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (canonicallyEqual(items.at(i).string, string)) {
            items.removeAt(i);
            break;
        }
    }
    // capacity() is at least 1, so limit - 1 can't be negative. With a limit of 35 and 35 entries
    // left, the list is cut to 34 and the new entry makes 35.
    const int limit = capacity();
    if (items.size() >= limit)
        items.resize(limit - 1);
    items.prepend(EmojiItem{string, metadata, QString()});
    save(items);
}
