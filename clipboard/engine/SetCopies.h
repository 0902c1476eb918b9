#pragma once

#include "platform/clipboard/ClipboardProgram.h"

#include <QList>
#include <QString>

#include <optional>

struct ClipboardSnapshot;

// The copies into a clip set still awaited (the copy-to-set hot keys and
// menu), each with its set, the program its Ctrl+C went to and the
// clipboard's change count when that key went out. A copy is the one of the
// oldest whose Ctrl+C went out before it was made, to the program that made
// it: two into one program take their copies in the order of their keys, and
// a copy made by another program (the user's own, in another window), or
// before the key went out, is none of theirs. Where the program a key went
// to, or the one that made a copy, can't be told, the copy is told by its
// order alone.
class SetCopies {
public:
    using Id = quint64;

    // A copy into the set, awaited once its Ctrl+C goes out (sent()): until
    // then it takes no copy.
    Id add(const QString& clipSetName);
    // Its Ctrl+C goes out now to that program (unknown: whichever makes the
    // next copy), with the clipboard at that change count.
    void sent(Id id, const ClipboardProgram& target, qint64 changeCount);
    // It is awaited no longer (nothing came, or nothing will).
    void remove(Id id);
    // The set the copy goes to, that copy into it done; none when the copy
    // belongs to no copy into a set.
    std::optional<QString> take(const ClipboardSnapshot& copy);
    // The set of the newest copy into a set still awaited; none without one.
    std::optional<QString> newestSet() const;
    bool isEmpty() const { return m_awaited.isEmpty(); }

private:
    struct Awaited {
        Id id = 0;
        QString clipSetName;
        bool sent = false;
        ClipboardProgram target;
        qint64 changeCountAtSend = 0;
    };
    static bool isItsCopy(const Awaited& awaited, const ClipboardSnapshot& copy);

    QList<Awaited> m_awaited; // oldest first
    Id m_lastId = 0;
};
