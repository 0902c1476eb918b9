/*
 * Keeps set values and registered fallbacks in two hash tables behind one read-write lock, and
 * looks a key up in the first before the second. Values are reduced to a few stored types on the
 * way in, so the typed getters can compare exact type ids. A change marks the store dirty, raises
 * a generation counter and starts a timer; the timer, application quit and the destructor all lead
 * to synchronize(), which copies the values under the lock and writes them after releasing it.
 * changed() is emitted with the lock released, so a slot may call back into the store.
 */
#include "platform/core/Settings.h"

#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// Serialises file writes of every store (a store is normally alone on its
// file, but synchronize() may race with the coalescing timer).
QMutex& fileWriteMutex()
{
    static QMutex mutex;
    return mutex;
}

// 2001-01-01 00:00:00 UTC, where the file's dates count from.
constexpr qint64 kReferenceDateSeconds = 978307200;

// The caller sets *ok to true first; this function only ever clears it. A value inside 64 nested
// containers is at depth 64 and still accepted; one container more refuses the whole value, which
// bounds the recursion.
QVariant normalizeValue(const QVariant& value, bool* ok, int depth)
{
    if (depth > 64) {
        *ok = false;
        return {};
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // An unsigned value above 9223372036854775807 would turn negative as a qint64, so it is
        // refused.
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max())) {
            *ok = false;
            return {};
        }
        return QVariant(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return QVariant(value.toString());
    case QMetaType::QByteArray: {
        QByteArray bytes = value.toByteArray();
        // dataForKey() answers null data for a missing key; stored empty data is made non-null so
        // the two stay distinguishable.
        if (bytes.isNull())
            bytes = QByteArray("");
        return QVariant(bytes);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        QDateTime date = value.metaType().id() == QMetaType::QDate
                             ? value.toDate().startOfDay(QTimeZone::utc())
                             : value.toDateTime();
        if (!date.isValid()) {
            *ok = false;
            return {};
        }
        // The file keeps whole seconds; so does memory, so a value reads the
        // same before and after a restart.
        const qint64 msecs = date.toMSecsSinceEpoch();
        // Rounds down on both sides of 1970: 1500 ms gives 1, and -1500 ms gives -((1500 + 999) /
        // 1000) = -2, where plain division would give -1.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        // The file holds a date as 32-bit seconds from 2001 (December 1932
        // to January 2069); a date outside can't be written, and kept it
        // would stop every later write of the file.
        const qint64 fromReference = seconds - kReferenceDateSeconds;
        if (fromReference < std::numeric_limits<qint32>::min() ||
            fromReference > std::numeric_limits<qint32>::max()) {
            *ok = false;
            return {};
        }
        return QVariant(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            // One item that can't be stored refuses the whole list, so a caller never gets a
            // shortened one.
            list.append(normalizeValue(item, ok, depth + 1));
            if (!*ok)
                return {};
        }
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            map.insert(it.key(), normalizeValue(it.value(), ok, depth + 1));
            if (!*ok)
                return {};
        }
        return map;
    }
    default:
        *ok = false;
        return {};
    }
}

// Equal values of different types (1 and 1.0, true and 1) are different
// settings: a reader of the other type sees another value.
bool sameValue(const QVariant& a, const QVariant& b)
{
    return a.metaType() == b.metaType() && a == b;
}

bool isNumber(const QVariant& value)
{
    // Smaller integer types and float need no case here, since normalizeValue() has already
    // widened them to qint64 and double.
    const int id = value.metaType().id();
    return id == QMetaType::Bool || id == QMetaType::LongLong || id == QMetaType::Double;
}

} // namespace

Settings::Settings(const QString& filePath, QObject* parent) : QObject(parent), m_filePath(filePath)
{
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(kWriteDelayMs);
    connect(m_writeTimer, &QTimer::timeout, this, [this] { synchronize(); });
    // Without an application object there is no quit signal to wait for, and the destructor does
    // the last write.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { synchronize(); });
    load();
}

Settings::~Settings()
{
    synchronize();
}

QString Settings::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tessarine/settings.plist");
}

void Settings::load()
{
    if (!QFileInfo::exists(m_filePath))
        return;
    // Settings are a few kilobytes; a file far larger is not ours to load.
    PropertyListLimits limits;
    limits.maxInputBytes = 64 << 20;
    const PropertyList::ReadResult result = PropertyList::readDictionaryFile(m_filePath, limits);
    if (!result.ok()) {
        const QString aside = m_filePath + QStringLiteral(".damaged");
        // QFile::rename() won't replace an existing file, so an earlier damaged copy has to go
        // first; only the latest one is kept.
        QFile::remove(aside);
        QFile::rename(m_filePath, aside);
        qWarning("Failed to read the settings %s: %s (moved aside to %s)", qPrintable(m_filePath),
                 qPrintable(result.error), qPrintable(aside));
        return;
    }
    const QVariantMap map = result.value.toMap();
    QWriteLocker locker(&m_lock);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The flag starts afresh for each entry, so one unusable value is skipped without losing
        // the others.
        bool ok = true;
        const QVariant value = normalizeValue(it.value(), &ok, 0);
        if (ok)
            m_values.insert(it.key(), value);
    }
}

QVariant Settings::normalized(const QVariant& value, bool* ok)
{
    *ok = true;
    return normalizeValue(value, ok, 0);
}

QVariant Settings::object(const QString& key) const
{
    QReadLocker locker(&m_lock);
    // A set value hides the fallback even when its type differs: with 5 registered and the string
    // "x" set, integerForKey() gives 0, not 5.
    auto it = m_values.constFind(key);
    if (it != m_values.cend())
        return it.value();
    return m_registered.value(key);
}

bool Settings::contains(const QString& key) const
{
    QReadLocker locker(&m_lock);
    return m_values.contains(key) || m_registered.contains(key);
}

QStringList Settings::keys() const
{
    QReadLocker locker(&m_lock);
    // QHash has no stable order; sorting gives callers the same list each time.
    QStringList result = m_values.keys();
    result.sort();
    return result;
}

bool Settings::boolForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        // NaN compares unequal to 0.0, so it needs its own test to read as false.
        return value.toDouble() != 0.0 && !std::isnan(value.toDouble());
    default:
        return false;
    }
}

qint64 Settings::integerForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        // Truncation goes towards zero, so -2.7 reads as -2. NaN passes through trunc() and is
        // caught by the next test.
        const double number = std::trunc(value.toDouble());
        if (std::isnan(number))
            return 0;
        // The bound is 2^63, the first double beyond qint64. Casting a double outside the range is
        // undefined behaviour, so such values are clamped to the nearest limit.
        if (number >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    default:
        return 0;
    }
}

double Settings::doubleForKey(const QString& key) const
{
    const QVariant value = object(key);
    // QVariant would parse the string "12" as 12.0; the type test makes it read as 0.0 like other
    // non-numbers.
    if (!isNumber(value))
        return 0.0;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    return value.toDouble();
}

QString Settings::stringForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

QByteArray Settings::dataForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QDateTime Settings::dateForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QVariantList Settings::arrayForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QStringList Settings::stringArrayForKey(const QString& key) const
{
    QStringList result;
    for (const QVariant& item : arrayForKey(key)) {
        if (item.metaType().id() == QMetaType::QString)
            result.append(item.toString());
    }
    return result;
}

QVariantMap Settings::dictionaryForKey(const QString& key) const
{
    const QVariant value = object(key);
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

bool Settings::setObject(const QString& key, const QVariant& value)
{
    // Handled before normalizing, which would refuse an invalid QVariant instead of treating it as
    // a removal.
    if (!value.isValid()) {
        removeObject(key);
        return true;
    }
    bool ok = true;
    // Converted before the lock is taken and before anything is touched, so a refused value leaves
    // the old one in place.
    const QVariant stored = normalized(value, &ok);
    if (!ok) {
        qWarning("Failed to store the setting %s: a value of type %s has no property-list form",
                 qPrintable(key), value.metaType().name() ? value.metaType().name() : "?");
        return false;
    }
    bool changedValue = false;
    {
        QWriteLocker locker(&m_lock);
        auto it = m_values.find(key);
        // The comparison uses what readers saw before, fallback included. With 5 registered and
        // nothing set, setting 5 stores it and marks the store dirty but emits nothing; setting 7
        // emits changed().
        const QVariant before = it != m_values.end() ? it.value() : m_registered.value(key);
        if (it == m_values.end() || !sameValue(it.value(), stored)) {
            m_values.insert(key, stored);
            m_dirty = true;
            ++m_generation;
        }
        changedValue = !sameValue(before, stored);
    }
    // Called even when nothing changed: synchronize() returns early if the store isn't dirty, and
    // if an earlier write failed this gives it another try.
    scheduleWrite();
    if (changedValue)
        Q_EMIT changed(key);
    return true;
}

void Settings::removeObject(const QString& key)
{
    bool changedValue = false;
    {
        QWriteLocker locker(&m_lock);
        auto it = m_values.find(key);
        // A key that has only a fallback is left alone, as registrations are not removed here.
        if (it == m_values.end())
            return;
        const QVariant before = it.value();
        m_values.erase(it);
        m_dirty = true;
        ++m_generation;
        // Removal uncovers the fallback: removing 7 over a registered 5 is a visible change,
        // removing 5 over 5 is not. Without a registration the comparison is with an invalid
        // QVariant.
        changedValue = !sameValue(before, m_registered.value(key));
    }
    scheduleWrite();
    if (changedValue)
        Q_EMIT changed(key);
}

void Settings::registerDefaults(const QVariantMap& defaults)
{
    // Collected under the lock and emitted after it is released.
    QStringList visible;
    {
        QWriteLocker locker(&m_lock);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            bool ok = true;
            const QVariant value = normalized(it.value(), &ok);
            if (!ok) {
                qWarning("Failed to register the setting %s: a value of type %s has no "
                         "property-list form",
                         qPrintable(it.key()),
                         it.value().metaType().name() ? it.value().metaType().name() : "?");
                // An earlier registration of the same key stays in force.
                continue;
            }
            const QVariant before = m_registered.value(it.key());
            m_registered.insert(it.key(), value);
            if (!m_values.contains(it.key()) && !sameValue(before, value))
                visible.append(it.key());
        }
    }
    for (const QString& key : visible)
        Q_EMIT changed(key);
}

void Settings::scheduleWrite()
{
    // A QTimer may only be started from its own thread. A running timer is not restarted, so
    // steady changes can't put the write off: changes at 0, 100 and 140 ms share the write due at
    // 150 ms.
    if (QThread::currentThread() == thread()) {
        if (!m_writeTimer->isActive())
            m_writeTimer->start();
        return;
    }
    // With this object as context, the queued call is dropped if the store is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_writeTimer->isActive())
                m_writeTimer->start();
        },
        Qt::QueuedConnection);
}

bool Settings::synchronize()
{
    // Taken before m_lock and held to the end, so a later snapshot can't be overwritten on disk by
    // an earlier one. Code that needs both locks must keep this order.
    QMutexLocker fileLocker(&fileWriteMutex());
    QVariantMap snapshot;
    quint64 generation = 0;
    {
        QReadLocker locker(&m_lock);
        if (!m_dirty)
            return true;
        // Copying into a QVariantMap sorts the keys, and m_lock is held only for the copy, not for
        // the disk write.
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            snapshot.insert(it.key(), it.value());
        generation = m_generation;
    }
    QString error;
    const QByteArray xml = PropertyList::toXml(snapshot, &error);
    bool written = !xml.isEmpty();
    if (written) {
        const QFileInfo info(m_filePath);
        QDir folder = info.absoluteDir();
        // Only a folder created here is restricted to its owner; the permissions of an existing
        // one are not touched.
        if (!folder.exists() && folder.mkpath(QStringLiteral(".")))
            QFile::setPermissions(folder.absolutePath(), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
        QSaveFile file(m_filePath);
        // Each step runs only if the one before it succeeded, and permissions are narrowed before
        // any content is written. Without a successful commit() the old file stays as it was.
        written = file.open(QIODevice::WriteOnly) &&
                  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                  file.write(xml) == xml.size() && file.commit();
        if (!written)
            error = file.errorString();
    }
    if (!written) {
        qWarning("Failed to write the settings %s: %s", qPrintable(m_filePath), qPrintable(error));
        // m_dirty is still set, so the next synchronize() tries again.
        return false;
    }
    QWriteLocker locker(&m_lock);
    // A setter may run during the write. If the snapshot was generation 7 and the counter now
    // reads 8, the store stays dirty and the newer change is left for the next write.
    if (m_generation == generation)
        m_dirty = false;
    return true;
}
