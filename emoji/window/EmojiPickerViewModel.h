#pragma once

#include "emoji/model/Emoji.h"

#include <QObject>

#include <optional>

class EmojiDatabase;

// Turns the picker's search term into the matching emoji. Every assignment
// of a term searches at once, on the assigning thread, and publishes the
// result, also when it equals the last one; no term or an empty one
// publishes none. The term is searched as it is: not trimmed, not lower-cased.
class EmojiPickerViewModel : public QObject {
    Q_OBJECT
public:
    using Result = std::optional<QList<Emoji>>;

    // The database is not owned and outlives the view model.
    explicit EmojiPickerViewModel(EmojiDatabase& database, QObject* parent = nullptr);

    const std::optional<QString>& searchTerm() const { return m_searchTerm; }
    void setSearchTerm(const std::optional<QString>& term);

    const Result& filteredEmoji() const { return m_filteredEmoji; }
    EmojiDatabase& database() const { return m_database; }

Q_SIGNALS:
    // The new result, before setSearchTerm() returns.
    void filteredEmojiPublished(const EmojiPickerViewModel::Result& result);

private:
    void updateFilteredEmoji(const std::optional<QString>& term);

    std::optional<QString> m_searchTerm;
    Result m_filteredEmoji;
    EmojiDatabase& m_database;
};
