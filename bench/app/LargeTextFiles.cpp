/*
 * Makes base64 texts of an exact size that later runs reuse, hands one to the clipboard through
 * xclip, and reads a process's resident memory.
 */
#include "LargeTextFiles.h"

#include "bench/ProcessStatus.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <random>

QString base64TextFile(const QString& name, qint64 bytes, quint64 seed, bool oneLine)
{
    const QString folder = QStringLiteral(TESSARINE_BENCH_APP_DIR);
    const QString path = folder + QLatin1Char('/') + name;
    // Size alone marks a text as already made, so the name must differ wherever the seed or line
    // form does.
    if (QFile(path).size() == bytes)
        return path;
    QDir().mkpath(folder);
    QFile out(path + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly))
        return {};
    std::mt19937_64 random(seed);
    // 57 random bytes make one line of 76 characters.
    QByteArray raw(57, Qt::Uninitialized);
    qint64 written = 0;
    while (written < bytes) {
        for (char& byte : raw)
            byte = char(random() & 0xff);
        QByteArray line = raw.toBase64();
        if (!oneLine)
            line += '\n';
        // The last line is cut to reach the exact size checked above: 1000000 bytes are 12987
        // lines of 77 with the newline, then 1 character.
        line.truncate(qsizetype(std::min<qint64>(line.size(), bytes - written)));
        if (out.write(line) != line.size())
            return {};
        written += line.size();
    }
    out.close();
    if (!QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

bool copyWithXclip(const QString& file)
{
    QProcess xclip;
    xclip.setStandardInputFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-loops"), QStringLiteral("3"), QStringLiteral("-i"), file});
    // xclip serves the clipboard from a background child, so the process waited for here ends
    // while the text is still on offer.
    return xclip.waitForFinished(60000) && xclip.exitCode() == 0;
}

double residentMb(qint64 pid)
{
    return double(processStatusKb("VmRSS:", pid)) / 1024.0;
}
