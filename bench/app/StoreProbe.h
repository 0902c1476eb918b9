#pragma once

#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

// The running program's store, read the way another process can (the
// program writes in WAL mode): what a benchmark asks to know that a copy
// has been stored.
class StoreProbe {
public:
    StoreProbe();
    ~StoreProbe();
    StoreProbe(const StoreProbe&) = delete;
    StoreProbe& operator=(const StoreProbe&) = delete;

    bool isValid() const;
    // Whether the newest stored clip has this text. The newest row is found
    // by its id, so asking costs the same over any number of clips.
    bool newestIs(const QByteArray& text);
    // The clips stored; -1 when they can't be counted.
    int clips();
    // The stored clips that have this text.
    int clipsWithText(const QByteArray& text);

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_newest = nullptr;
    sqlite3_stmt* m_count = nullptr;
    sqlite3_stmt* m_withText = nullptr;
};
