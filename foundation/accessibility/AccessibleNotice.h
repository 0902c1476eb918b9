#pragma once

#include <QAccessibleWidget>

class SpokenNotice;

// A SpokenNotice on the accessibility bus: a notification named by its text,
// which a screen reader speaks when it appears.
class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(SpokenNotice* notice);

    QString text(QAccessible::Text t) const override;
};
