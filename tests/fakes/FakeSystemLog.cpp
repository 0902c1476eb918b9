/*
 * Keeps each line with its level as a prefix, under a mutex; errors() filters the copy that
 * lines() returns, so it takes no lock itself.
 */
#include "tests/fakes/FakeSystemLog.h"

void FakeSystemLog::write(Level level, const QString& category, const QString& line)
{
    QMutexLocker lock(&m_mutex);
    m_lines << (level == Level::Error ? QStringLiteral("error ") : QStringLiteral("debug ")) +
                   category + QStringLiteral(": ") + line;
}

QStringList FakeSystemLog::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList FakeSystemLog::errors() const
{
    QStringList found;
    for (const QString& line : lines())
        if (line.startsWith(QLatin1String("error ")))
            found << line.mid(6);
    return found;
}
