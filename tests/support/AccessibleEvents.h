#pragma once

#include <QStringList>

// What the program tells the accessibility bus while one of these lives, as
// a screen reader would hear it, one line each: "focus <role> <name>" as an
// object takes the focus (a child of a list or a menu by its own role and
// name), "notice <text>" as a notification appears. The bridge counts as
// active meanwhile (widgets only tell it then); only one lives at a time.
class AccessibleEvents {
public:
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    QStringList lines() const;
    void clear();
    // The role as these lines give it: "menu item", "list item", "text",
    // "page tab", "notification", ... (the bus's words for the roles the
    // tests meet), else the role's number.
    static QString roleName(int role);
};
