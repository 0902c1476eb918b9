/*
 * Answers questions about the stored clips over a read-only connection: the constructor prepares
 * three statements once, and each query resets and reruns its own, so callers check isValid()
 * before asking.
 */
#include "StoreProbe.h"

#include "store/persistence/StoreDatabase.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>

StoreProbe::StoreProbe()
{
    const QString file =
        StoreDatabase::defaultStoreFolder() + QLatin1Char('/') + StoreDatabase::storeFileName();
    // A failed open returns with the statements still null, which isValid() reports as false.
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return;
    sqlite3_busy_timeout(m_db, 50);
    sqlite3_prepare_v2(m_db, "SELECT clip_text FROM clips ORDER BY id DESC LIMIT 1", -1, &m_newest,
                       nullptr);
    sqlite3_prepare_v2(m_db, "SELECT count(*) FROM clips", -1, &m_count, nullptr);
    sqlite3_prepare_v2(m_db, "SELECT count(*) FROM clips WHERE clip_text = ?1", -1, &m_withText,
                       nullptr);
}

StoreProbe::~StoreProbe()
{
    // Statements go before the connection, since sqlite3_close refuses one that still has some;
    // finalizing a null statement does nothing.
    sqlite3_finalize(m_newest);
    sqlite3_finalize(m_count);
    sqlite3_finalize(m_withText);
    sqlite3_close(m_db);
}

bool StoreProbe::isValid() const
{
    return m_newest && m_count && m_withText;
}

bool StoreProbe::newestIs(const QByteArray& text)
{
    sqlite3_reset(m_newest);
    if (sqlite3_step(m_newest) != SQLITE_ROW)
        return false;
    const auto* newest = static_cast<const char*>(sqlite3_column_blob(m_newest, 0));
    const int size = sqlite3_column_bytes(m_newest, 0);
    // The sizes are compared first, so the byte comparison can't run past the end of the column.
    return size == text.size() && std::equal(text.cbegin(), text.cend(), newest);
}

int StoreProbe::clips()
{
    sqlite3_reset(m_count);
    return sqlite3_step(m_count) == SQLITE_ROW ? sqlite3_column_int(m_count, 0) : -1;
}

int StoreProbe::clipsWithText(const QByteArray& text)
{
    // A statement that has been stepped takes no new binding until it is reset.
    sqlite3_reset(m_withText);
    sqlite3_bind_text(m_withText, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    // A failed step gives 0 too, the same as no match.
    return sqlite3_step(m_withText) == SQLITE_ROW ? sqlite3_column_int(m_withText, 0) : 0;
}
