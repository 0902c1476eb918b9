/*
 * Fills the clipboard by running xclip on a file; both methods report success only when xclip
 * returns in time with exit code 0.
 */
#include "XclipCopier.h"

#include <QFile>
#include <QProcess>

bool XclipCopier::copyText(const QByteArray& text)
{
    // Each call uses the next number as its file name (0, 1, 2), so a later text doesn't overwrite
    // an earlier one's file.
    const QString file = m_folder.filePath(QString::number(m_files++));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return false;
    // Closing flushes what QFile still buffers, so xclip finds the whole text.
    out.close();
    QProcess xclip;
    xclip.setStandardInputFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-i"), file});
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

bool XclipCopier::copyFile(const QString& file, const QString& type)
{
    QProcess xclip;
    xclip.setStandardInputFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), type, QStringLiteral("-i"), file});
    // A large file takes xclip a while to read.
    return xclip.waitForFinished(20000) && xclip.exitCode() == 0;
}
