/*
 * Gets reference rows from Python's own csv module, so that the tests need no hand-written
 * expectations. The files go into a temporary folder, one python3 process reads them all, and its
 * JSON output is turned back into lists in the same order.
 */
#include "PythonCSV.h"

#include "Tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// With -c, argv[0] is "-c" itself, so the pairs of path and encoding start at 1. The empty newline
// setting hands line breaks to the csv module untouched, which matters inside quotes. By default
// json.dumps escapes non-ASCII text, so the output does not depend on the locale.
constexpr char kReader[] = R"(import csv, json, sys
out = []
for path, encoding in zip(sys.argv[1::2], sys.argv[2::2]):
    with open(path, newline='', encoding=encoding) as f:
        out.append([row for row in csv.reader(f) if row])
print(json.dumps(out))
)";

// Python's "utf-16" takes the byte order from the mark and drops it; "utf-8-sig" drops a mark if
// there is one and otherwise reads plain UTF-8.
QString pythonEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("utf-16");
    return QStringLiteral("utf-8-sig");
}

} // namespace

QList<QList<QStringList>> rowsPythonReads(const QList<QByteArray>& files)
{
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("-c"), QString::fromLatin1(kReader)};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.csv").arg(i));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(files[i]);
        // Closing flushes the bytes, which Python must find on disk when it starts.
        file.close();
        arguments << path << pythonEncoding(files[i]);
    }
    const ToolResult result = runTool(QStringLiteral("python3"), arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QList<QList<QStringList>> all;
    const QJsonArray perFile = QJsonDocument::fromJson(result.out).array();
    for (const QJsonValue& rows : perFile) {
        QList<QStringList> fileRows;
        for (const QJsonValue& row : rows.toArray())
            fileRows.append(row.toVariant().toStringList());
        all.append(fileRows);
    }
    // Output that is not valid JSON parses to an empty array and fails here, but the function
    // still returns, so callers check the size before indexing.
    EXPECT_EQ(all.size(), files.size());
    return all;
}
