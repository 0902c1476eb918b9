#include "OtherKeyProgram.h"

#include "Tools.h"

#include <QFile>

OtherKeyProgram::OtherKeyProgram(const QString& folder, const QString& keys)
    : m_marker(folder + "/pressed")
{
    const QString config = folder + QStringLiteral("/xbindkeysrc");
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("\"touch %1\"\n  %2\n").arg(m_marker, keys).toUtf8());
    file.close();
    QFile::remove(m_marker);
    // Verbose and line-buffered, so that "starting loop..." tells when its
    // grabs are sent; a busy machine may take seconds to get there.
    m_process.start(QStringLiteral("stdbuf"),
                    {QStringLiteral("-oL"), QStringLiteral("xbindkeys"), QStringLiteral("-n"),
                     QStringLiteral("-v"), QStringLiteral("-f"), config});
    m_process.waitForStarted(5000);
    waitFor(
        [this] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains("starting loop");
        },
        15000);
    // The grabs follow in the loop's first flush.
    waitFor([] { return false; }, 300);
}

OtherKeyProgram::~OtherKeyProgram()
{
    m_process.terminate();
    m_process.waitForFinished(3000);
}

bool OtherKeyProgram::pressed() const
{
    return QFile::exists(m_marker);
}
