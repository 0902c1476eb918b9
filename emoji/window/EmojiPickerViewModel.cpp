/*
 * Passes a search term to the emoji database and hands the answer to whoever listens, keeping both
 * for later reading.
 */
#include "emoji/window/EmojiPickerViewModel.h"

#include "emoji/database/EmojiDatabase.h"

EmojiPickerViewModel::EmojiPickerViewModel(EmojiDatabase& database, QObject* parent)
    : QObject(parent), m_database(database)
{}

void EmojiPickerViewModel::setSearchTerm(const std::optional<QString>& term)
{
    m_searchTerm = term;
    updateFilteredEmoji(term);
}

void EmojiPickerViewModel::updateFilteredEmoji(const std::optional<QString>& term)
{
    if (!term || term->isEmpty())
        m_filteredEmoji = std::nullopt;
    else
        m_filteredEmoji = m_database.search(*term);
    // Stored first, so a receiver that reads filteredEmoji() finds this result.
    Q_EMIT filteredEmojiPublished(m_filteredEmoji);
}
