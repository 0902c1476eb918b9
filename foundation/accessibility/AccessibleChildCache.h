#pragma once

#include <QAccessible>
#include <QHash>

#include <utility>

// The interfaces an accessible interface made for its children, by a key of
// its own (a place, a model index): each made when a screen reader first
// asks for it, registered with the bus, given again for the same key, and
// let go when forgotten or with the cache.
template <class Key> class AccessibleChildCache {
public:
    AccessibleChildCache() = default;
    AccessibleChildCache(const AccessibleChildCache&) = delete;
    AccessibleChildCache& operator=(const AccessibleChildCache&) = delete;
    ~AccessibleChildCache() { clear(); }

    // The child of that key: the one made before, else the one `make`
    // returns, which the cache registers and owns from then on.
    template <class Make> QAccessibleInterface* child(const Key& key, Make make)
    {
        if (const auto known = m_ids.constFind(key); known != m_ids.constEnd())
            return QAccessible::accessibleInterface(*known);
        QAccessibleInterface* made = make();
        m_ids.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The child made for that key; none when none was.
    QAccessibleInterface* made(const Key& key) const
    {
        const QAccessible::Id id = m_ids.value(key);
        return id ? QAccessible::accessibleInterface(id) : nullptr;
    }

    // The key the child was made for; `none` when it is none of these.
    Key keyOf(const QAccessibleInterface* child, const Key& none) const
    {
        for (auto it = m_ids.cbegin(); child && it != m_ids.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return none;
    }

    // Lets go of the children whose keys `gone` picks.
    template <class Gone> void forgetIf(Gone gone)
    {
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (!gone(it.key())) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_ids.erase(it);
        }
    }

    // Lets go of every child.
    void clear()
    {
        const QHash<Key, QAccessible::Id> ids = std::exchange(m_ids, {});
        for (const QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    }

private:
    QHash<Key, QAccessible::Id> m_ids;
};
