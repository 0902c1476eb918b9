#include "foundation/accessibility/SpokenNotice.h"

#include <QAccessible>

SpokenNotice::SpokenNotice(Seen seen, QWidget* parent) : QLabel(parent), m_seen(seen)
{
    setWordWrap(true);
    // Hidden on purpose: showing the parent leaves it hidden.
    if (m_seen == Seen::ByScreenReadersOnly)
        hide();
}

SpokenNotice::~SpokenNotice() = default;

void SpokenNotice::say(const QString& text)
{
    setText(text);
    if (m_seen == Seen::OnScreen && !isVisible()) {
        // Showing it tells the bus, once the window around it shows.
        show();
        Q_EMIT spoken(text);
        return;
    }
    Q_EMIT spoken(text);
    if (!QAccessible::isActive())
        return;
    // A screen reader speaks a notification as it appears: this one
    // appears again with its new words.
    QAccessibleEvent appeared(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appeared);
}
