// Makes the picker's emoji table from Unicode's emoji-test.txt:
//   tess_emoji_table_tool <emoji-test.txt> <emoji.csv>

#include "EmojiTestFile.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

// Exit codes tell the caller what happened: 2 for a wrong argument count, 1 when reading, parsing
// or writing fails, 0 only once the output is committed.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <emoji-test.txt> <emoji.csv>\n", argv[0]);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr,
                     "The emoji table can't be made: %s can't be read (%s). It comes with the "
                     "Debian package unicode-data.\n",
                     argv[1], qPrintable(input.errorString()));
        return 1;
    }
    QString error;
    const QList<EmojiTableRow> rows =
        emojiTableFromEmojiTest(QString::fromUtf8(input.readAll()), &error);
    // An empty list is the sign of failure, and error then holds the reason.
    if (rows.isEmpty()) {
        std::fprintf(stderr, "The emoji table can't be made from %s: %s\n", argv[1],
                     qPrintable(error));
        return 1;
    }
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure at any
    // of the three steps leaves an existing table as it was.
    if (!output.open(QIODevice::WriteOnly) || output.write(emojiTableCsv(rows)) < 0 ||
        !output.commit()) {
        std::fprintf(stderr, "The emoji table can't be written to %s: %s\n", argv[2],
                     qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
