#include "platform/syslog/Syslog.h"

#include <syslog.h>

void Syslog::write(Level level, const QString& category, const QString& line)
{
    // The text goes in as an argument, never as the format.
    const QByteArray text = (category + QStringLiteral(": ") + line).toUtf8();
    ::syslog(LOG_USER | (level == Level::Error ? LOG_ERR : LOG_DEBUG), "%s", text.constData());
}
