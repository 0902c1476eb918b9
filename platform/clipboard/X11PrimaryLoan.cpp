#include "platform/clipboard/X11PrimaryLoan.h"

#include "platform/clipboard/X11SelectionOwner.h"
#include "platform/clipboard/X11SelectionReader.h"

#include <QDeadlineTimer>

#include <utility>

namespace {

// A selection's text is small; a picture someone selected is left behind.
constexpr qint64 kHeldBytesPerType = 16 * 1024 * 1024;

} // namespace

X11PrimaryLoan::X11PrimaryLoan(std::function<void(qint64 changeCount)> fetched,
                               const char* displayName)
    : m_displayName(displayName ? QByteArray(displayName) : QByteArray())
{
    X11SelectionOwner::Callbacks callbacks;
    callbacks.foreignChange = [this](X11SelectionOwner::ForeignChange, quint32) {
        m_takenBack = true;
    };
    callbacks.fetched = [this, fetched = std::move(fetched)](qint64 changeCount) {
        // What is given back is served too; only lent content counts.
        if (changeCount >= 0 && changeCount == m_lentCount)
            fetched(changeCount);
    };
    // The primary selection of a program that exits is never kept.
    callbacks.contentToKeep = [] { return std::optional<X11SelectionOwner::KeptContent>(); };
    m_owner = std::make_unique<X11SelectionOwner>(std::move(callbacks), displayName, "PRIMARY");
}

// A selection this process owns goes with its window.
X11PrimaryLoan::~X11PrimaryLoan() = default;

bool X11PrimaryLoan::isValid() const
{
    return m_owner && m_owner->isValid();
}

bool X11PrimaryLoan::lend(const ClipboardContent& content, qint64 changeCount)
{
    if (!isValid() || changeCount < 0)
        return false;
    if (!isLent() || m_takenBack) {
        // What the user selected last stays theirs to paste with the middle
        // button afterwards: it is read now, before it is replaced.
        m_held.reset();
        X11SelectionReader reader(m_displayName.isEmpty() ? nullptr : m_displayName.constData(),
                                  "PRIMARY");
        X11SelectionReader::Limits limits;
        limits.timeoutMs = kReadBudgetMs;
        limits.pictureTimeoutMs = kReadBudgetMs;
        limits.maxBytesPerType = kHeldBytesPerType;
        const QDeadlineTimer deadline(kReadBudgetMs);
        const ClipboardSnapshot held =
            reader.read(limits, [&deadline] { return deadline.hasExpired(); });
        if (held.complete && !held.concealed && !held.content.isEmpty())
            m_held = held.content;
    }
    m_takenBack = false;
    m_lentCount = changeCount;
    m_owner->own(content, [changeCount] { return changeCount; });
    return true;
}

void X11PrimaryLoan::giveBack()
{
    if (!isLent())
        return;
    m_lentCount = -1;
    const std::optional<ClipboardContent> held = std::exchange(m_held, std::nullopt);
    // Another program's selection made meanwhile is left alone.
    if (m_takenBack || !m_owner)
        return;
    if (held)
        m_owner->own(*held, [] { return qint64(-1); });
    else
        m_owner->release();
}
