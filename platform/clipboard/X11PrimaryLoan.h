#pragma once

// Internal to the pasteboard backend: the primary selection lent the
// clipboard's content for a paste into a program whose paste key may read
// it (xterm pastes with Shift+Insert the primary selection, or the
// clipboard while its resource selectToClipboard is on), and given back
// afterwards with what it held. Nothing of the primary selection is read
// but at a loan, and only what it held then.

#include "platform/clipboard/ClipboardContent.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class X11SelectionOwner;

class X11PrimaryLoan {
public:
    // `fetched` runs on the selection's own thread when a program has
    // fetched lent content, with the change count it was lent with.
    explicit X11PrimaryLoan(std::function<void(qint64 changeCount)> fetched,
                            const char* displayName = nullptr);
    X11PrimaryLoan(const X11PrimaryLoan&) = delete;
    X11PrimaryLoan& operator=(const X11PrimaryLoan&) = delete;
    ~X11PrimaryLoan();

    bool isValid() const;
    // Keeps what the primary selection holds (read within a short time;
    // for loans in a row, what it held before the first), then serves the
    // content there. False when the selection could not be taken.
    bool lend(const ClipboardContent& content, qint64 changeCount);
    // Whether content is lent now; the change count it was lent with.
    bool isLent() const { return m_lentCount >= 0; }
    qint64 lentCount() const { return m_lentCount; }
    // Gives the selection back: what it held before the loan, served from
    // here, or no owner when it held nothing readable. Nothing is done when
    // another program has taken the selection meanwhile.
    void giveBack();

    // How long what the selection holds may take to read at a loan.
    static constexpr int kReadBudgetMs = 300;

private:
    std::unique_ptr<X11SelectionOwner> m_owner;
    QByteArray m_displayName;
    std::atomic<qint64> m_lentCount{-1};
    // Set when another program took the selection (or emptied it) while
    // content of ours was there.
    std::atomic<bool> m_takenBack{false};
    // What to give back; none when the selection held nothing readable.
    std::optional<ClipboardContent> m_held;
};
