/*
 * Puts a single-shot timer between typing and speech: each change restarts the wait, and the count
 * is taken only when it runs out.
 */
#include "foundation/accessibility/MatchCountNotice.h"

#include <QTimer>

MatchCountNotice::MatchCountNotice(const QString& one, const QString& many,
                                   std::function<int()> count, QWidget* parent)
    : SpokenNotice(Seen::ByScreenReadersOnly, parent), m_one(one), m_many(many),
      m_count(std::move(count)), m_later(new QTimer(this))
{
    m_later->setSingleShot(true);
    m_later->setInterval(kPauseMs);
    connect(m_later, &QTimer::timeout, this, &MatchCountNotice::sayCount);
}

MatchCountNotice::~MatchCountNotice() = default;

// Starting a running timer begins its interval anew, so with letters 100 ms apart only the last
// leads to speech, 400 ms later.
void MatchCountNotice::searchChanged(const QString& text)
{
    if (text.isEmpty())
        m_later->stop();
    else
        m_later->start();
}

QString MatchCountNotice::matchesText(int count, const QString& one, const QString& many)
{
    if (count == 0)
        return QStringLiteral("No %1 matches").arg(one);
    if (count == 1)
        return QStringLiteral("1 %1 matches").arg(one);
    return QStringLiteral("%1 %2 match").arg(count).arg(many);
}

void MatchCountNotice::sayCount()
{
    // A missing counter is treated like its answer -1: silence. Zero is still spoken.
    const int count = m_count ? m_count() : -1;
    if (count >= 0)
        say(matchesText(count, m_one, m_many));
}
