#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>

class QTimer;

// The settings store: typed values under string keys, kept in memory and
// persisted as an XML property list. Two domains are read, in this order:
// the persistent domain (what was set and is written to the file) and the
// registration domain (fallbacks registered at start-up, never written).
//
// Value types: bool, integer (qint64), double, string, data (QByteArray),
// date (QDateTime), array (QVariantList) and dictionary (QVariantMap), nested
// freely. Typed getters read a value of another type as that type's zero
// (false, 0, 0.0, a null string, null data, an invalid date, an empty list or
// map) — except that booleans, integers and doubles are all numbers and read
// as each other (true is 1, 2.7 reads as the integer 2, any non-zero number
// as true).
//
// Changes are written to the file promptly: a short coalescing delay on the
// owning thread gathers bursts of writes into one file write, synchronize()
// writes at once, and destruction writes what is still pending. Writes are
// atomic (a temporary file replaces the old one).
//
// Thread-safe: getters and setters may be called from any thread. changed()
// is emitted on the thread that made the change; connect with an automatic
// or queued connection to receive it on the GUI thread.
class Settings : public QObject {
    Q_OBJECT
public:
    // Uses (and creates) the file at filePath. A missing file is an empty
    // store; an unreadable one is moved aside with a ".damaged" suffix and
    // the store starts empty.
    explicit Settings(const QString& filePath, QObject* parent = nullptr);
    ~Settings() override;

    // $XDG_CONFIG_HOME/Tessarine/settings.plist
    static QString standardFilePath();

    QString filePath() const { return m_filePath; }

    // The value from the persistent domain, else the registration domain;
    // an invalid QVariant when neither has the key.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    // Keys of the persistent domain.
    QStringList keys() const;

    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QDateTime dateForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QStringList stringArrayForKey(const QString& key) const; // non-strings skipped
    QVariantMap dictionaryForKey(const QString& key) const;

    // Stores a value in the persistent domain. An invalid QVariant removes
    // the key. A value with no property-list form (see PropertyList) is
    // refused with one console line and returns false.
    bool setObject(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value) { setObject(key, value); }
    void setInteger(const QString& key, qint64 value) { setObject(key, value); }
    void setDouble(const QString& key, double value) { setObject(key, value); }
    void setString(const QString& key, const QString& value) { setObject(key, value); }
    void setData(const QString& key, const QByteArray& value) { setObject(key, value); }
    void setDate(const QString& key, const QDateTime& value) { setObject(key, value); }
    void setArray(const QString& key, const QVariantList& value) { setObject(key, value); }
    void setDictionary(const QString& key, const QVariantMap& value) { setObject(key, value); }
    void removeObject(const QString& key);

    // Adds fallbacks to the registration domain (existing registrations of the
    // same keys are replaced). They are never written to the file.
    void registerDefaults(const QVariantMap& defaults);

    // Writes pending changes now. False (with one console line) when the file
    // could not be written; the changes stay pending and are tried again.
    bool synchronize();

    // How long a burst of changes is gathered before the file is written.
    static constexpr int kWriteDelayMs = 150;

Q_SIGNALS:
    // A key's effective value changed (set, removed, or a new registration
    // that is visible because the persistent domain lacks the key).
    void changed(const QString& key);

private:
    void load();
    void scheduleWrite();
    static QVariant normalized(const QVariant& value, bool* ok);

    const QString m_filePath;
    mutable QReadWriteLock m_lock;
    QHash<QString, QVariant> m_values;
    QHash<QString, QVariant> m_registered;
    bool m_dirty = false;
    quint64 m_generation = 0;
    QTimer* m_writeTimer = nullptr;
};
