/*
 * Checks that CSV bytes are split into the same rows as Python's csv module gives, and that an
 * edit changes nothing but its own field. The reading tests build a document from bytes and
 * compare headers and rows. The editing tests go through a model, which needs both a document and
 * a file URL before a changed value reaches the disk, and then compare the file byte for byte.
 * Files whose encoding or quoting is unclear must stay locked, with no edits and no bytes to
 * write.
 */
#include "PythonCSV.h"

#include "editors/csv/CSVDataModel.h"
#include "editors/csv/CSVDocument.h"

#include "ConsoleCapture.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Copies up to the first NUL and does no conversion, so a test may pass bytes that are not UTF-8.
// Data with a NUL inside must be built with an explicit length instead.
QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// The byte-order mark is required: rowsPythonReads picks the encoding from it. The encoder yields
// its result lazily, and the conversion to QByteArray happens on return, while the encoder still
// exists.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Header first, then every row, as the grid shows them.
QList<QStringList> shownRows(const CSVDocument& document)
{
    QList<QStringList> rows;
    // Without headers there are no columns to show, and the empty list equals what Python gives
    // for a file without rows.
    if (document.headers().isEmpty())
        return rows;
    rows.append(document.headers());
    for (qsizetype i = 0; i < document.rowCount(); ++i)
        rows.append(document.row(i));
    return rows;
}

// Python's rows cut to the number of columns, as the grid shows them.
QList<QStringList> cutToColumns(const QList<QStringList>& rows)
{
    // The first row sets the width. Under "a,b" the row "1,2,3" becomes "1,2", while the row "1"
    // stays a single field because mid does not pad. The document must therefore also return short
    // rows unpadded.
    QList<QStringList> cut;
    for (const QStringList& row : rows)
        cut.append(row.mid(0, rows.isEmpty() ? 0 : rows.first().size()));
    return cut;
}

struct FileCase {
    const char* name;
    QByteArray bytes;
};

// Built once and returned by reference, so the index of a file matches the index of its Python
// result throughout the test.
const QList<FileCase>& fileCases()
{
    // Some literals are split in two because an escape takes in the digits that follow it: "\x0b2"
    // would be read as one hex number, and "\02" as one octal number. The NUL case gives its
    // length, 10, because the conversion from a plain literal would stop after "1".
    static const QList<FileCase> cases = {
        {"plain", utf8("a,b,c\n1,2,3\n4,5,6\n")},
        {"quoted commas and doubled quotes",
         utf8("name,quote\n\"Smith, J\",\"He said \"\"hi\"\"\"\n")},
        {"line breaks inside quotes", utf8("a,b\n\"line1\nline2\",\"x\r\ny\"\n")},
        {"CR LF and CR end rows", utf8("a,b\r\n1,2\r3,4\r\n")},
        {"blank lines", utf8("\n\na,b\n\n1,2\n\r\n")},
        {"other separators are data", utf8("a,b\n1\x0b"
                                           "2,3\x0c"
                                           "4\n5\xc2\x85 6,\xe2\x80\xa8x\xe2\x80\xa9\n")},
        {"no final line break", utf8("a,b\n1,2")},
        {"fields beyond the columns and short rows", utf8("a,b\n1\n1,2,3\n")},
        {"text after a closing quote, quote inside a field", utf8("a,b\n\"x\"y,z\"w\n")},
        {"spaces stay", utf8("a, b\n 1 , \"2\" \n")},
        {"UTF-8 byte-order mark", utf8("\xEF\xBB\xBF"
                                       "a,b\n1,2\n")},
        {"NUL byte", QByteArray("a,b\n1\0"
                                "2,3\n",
                                10)},
        {"quoted empty field", utf8("a\n\"\"\n")},
        {"non-ASCII", utf8("\xc3\xa9,\xc3\xbc\n\xe6\x97\xa5,\xf0\x9f\x98\x80\n")},
        {"UTF-16 LE",
         utf16(QStringLiteral("a,b\r\n\"x,y\",\u00e9\r\n"), QStringConverter::Utf16LE)},
        {"UTF-16 BE", utf16(QStringLiteral("a,b\n1,2\n"), QStringConverter::Utf16BE)},
    };
    return cases;
}

// Each test gets a new temporary folder, which is removed together with the fixture.
class CSVFileTest : public ::testing::Test {
protected:
    // The same default name is used again and again, so the file is truncated first. The file
    // object closes when the method returns, which puts the bytes on disk before the caller reads
    // the path.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("data.csv"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Gives 0 when the path cannot be examined. Two equal results mean that the path still leads
    // to the same file on disk.
    static ino_t inode(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(CSVDocumentReading, ReadsWhatPythonsCsvModuleReads)
{
    QList<QByteArray> files;
    for (const FileCase& file : fileCases())
        files.append(file.bytes);
    const QList<QList<QStringList>> python = rowsPythonReads(files);
    // Must stop the test on a mismatch, since the loop indexes Python's result by file.
    ASSERT_EQ(python.size(), fileCases().size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(fileCases()[i].name);
        const CSVDocument document = CSVDocument::fromBytes(files[i]);
        EXPECT_TRUE(document.isEditable());
        EXPECT_EQ(shownRows(document), cutToColumns(python[i]));
    }
}

TEST(CSVDocumentReading, EmptyFilesAndHeaderOnlyFiles)
{
    EXPECT_TRUE(CSVDocument::fromBytes(QByteArray()).headers().isEmpty());
    // LF, CR LF and a lone CR each end a line, and lines with nothing in them give neither a
    // header nor a row.
    const CSVDocument newlines = CSVDocument::fromBytes("\n\r\n\r\r\n");
    EXPECT_TRUE(newlines.headers().isEmpty());
    EXPECT_EQ(newlines.rowCount(), 0);
    // An empty name between two commas is still a column, so the positions after it do not shift.
    const CSVDocument headerOnly = CSVDocument::fromBytes("a,,b\n");
    EXPECT_EQ(headerOnly.headers(), (QStringList{"a", "", "b"}));
    EXPECT_EQ(headerOnly.rowCount(), 0);
    EXPECT_TRUE(CSVDocument::read(QStringLiteral("/nonexistent/file.csv")).headers().isEmpty());
}

TEST(CSVDocumentReading, EqualHeadersKeepEveryValueByPosition)
{
    // Looking values up by header name would give the same value for both columns; only the
    // position tells them apart.
    const CSVDocument document = CSVDocument::fromBytes("x,x\n1,2\n");
    EXPECT_EQ(document.headers(), (QStringList{"x", "x"}));
    EXPECT_EQ(document.row(0), (QStringList{"1", "2"}));
}

TEST(CSVDocumentReading, FilesThatCannotBeEditedSafelyAreReadOnly)
{
    const struct {
        const char* name;
        QByteArray bytes;
        CSVDocument::Lock lock;
        // Left empty where the headers are not compared.
        QStringList headers;
    } cases[] = {
        {"Latin-1",
         QByteArray("caf\xe9,b\n1,2\n"),
         CSVDocument::Lock::unknownEncoding,
         {QStringLiteral("caf\u00e9"), "b"}},
        {"broken UTF-8",
         QByteArray("a,b\n\xc3(,\xe2\x82\n"),
         CSVDocument::Lock::unknownEncoding,
         {"a", "b"}},
        {"UTF-32", QByteArray("\xFF\xFE\0\0a\0\0\0", 8), CSVDocument::Lock::unknownEncoding, {}},
        {"unclosed quote",
         QByteArray("a,b\n\"1,2\n3,4\n"),
         CSVDocument::Lock::unclosedQuote,
         {"a", "b"}},
    };
    // UTF-32 LE begins with the same two bytes as UTF-16 LE, FF FE, and only the two zero bytes
    // after them tell the two apart. A file taken for the wrong one would be changed throughout by
    // a save, so the lock must refuse the edit and give no bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSVDocument document = CSVDocument::fromBytes(c.bytes);
        EXPECT_EQ(document.lock(), c.lock);
        if (!c.headers.isEmpty())
            EXPECT_EQ(document.headers(), c.headers);
        EXPECT_FALSE(document.setValue(0, 0, QStringLiteral("changed")));
        EXPECT_TRUE(document.bytes().isEmpty());
    }
}

TEST_F(CSVFileTest, AnEditChangesOnlyItsFieldAndPythonReadsTheRest)
{
    const struct {
        const char* name;
        QByteArray before;
        // Rows count from 0 after the header, and blank lines do not count. In
        // "a,b\r\n\r\n1,2,extra\r\n\n3,4" the row "3,4" is therefore row 1.
        int row, column;
        QString value;
        QByteArray after;
    } cases[] = {
        {"plain", "a,b\n1,2\n3,4\n", 1, 0, "x", "a,b\n1,2\nx,4\n"},
        {"line ends, blank lines, extra fields and the missing last line break stay",
         "a,b\r\n\r\n1,2,extra\r\n\n3,4", 1, 1, "y", "a,b\r\n\r\n1,2,extra\r\n\n3,y"},
        {"a value with a comma and quotes gets quotes", "a,b\n1,2\n", 0, 1, "x,\"y\"",
         "a,b\n1,\"x,\"\"y\"\"\"\n"},
        {"a value with a line break gets quotes", "a,b\n1,2\n", 0, 0, "l1\nl2",
         "a,b\n\"l1\nl2\",2\n"},
        {"a quoted field stays quoted", "a,b\n\"1\",\"2\"\n", 0, 0, "z", "a,b\n\"z\",\"2\"\n"},
        {"a quoted field with a line break before the edited one", "a,b\n\"p\r\nq\",2\n3,4\n", 1, 1,
         "w", "a,b\n\"p\r\nq\",2\n3,w\n"},
        {"a short row gets the fields up to the column", "a,b,c\n1\n", 0, 2, "z", "a,b,c\n1,,z\n"},
        {"the second of two equal headers", "x,x\n1,2\n", 0, 1, "9", "x,x\n1,9\n"},
        {"a one-field row emptied stays a row", "a\nv\nw\n", 0, 0, "", "a\n\"\"\nw\n"},
        {"the byte-order mark stays",
         "\xEF\xBB\xBF"
         "a\n1\n",
         0, 0, "2",
         "\xEF\xBB\xBF"
         "a\n2\n"},
        {"other separators stay data",
         "a,b\n1\xe2\x80\xa8"
         "2,3\n",
         0, 1, "x",
         "a,b\n1\xe2\x80\xa8"
         "2,x\n"},
        {"non-ASCII value", "a\n1\n", 0, 0, QStringLiteral("\u00e9\U0001F600"),
         "a\n\xc3\xa9\xf0\x9f\x98\x80\n"},
    };
    QList<QByteArray> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.before);
        CSVDataModel model;
        model.setFileURL(QUrl::fromLocalFile(path));
        model.setDocument(CSVDocument::read(path));
        EXPECT_TRUE(model.setValue(c.row, c.column, c.value));
        // Compared directly after setValue with no event loop in between, so saving has to be done
        // by the time the call returns.
        EXPECT_EQ(contents(path), c.after);
        EXPECT_EQ(model.row(c.row).values.value(c.column), c.value);
        // Each case adds two files, which puts its "before" at 2 * i and its "after" at 2 * i + 1
        // in Python's result.
        files << c.before << c.after;
    }
    // Python reads the same rows before and after, but for the one field.
    const QList<QList<QStringList>> python = rowsPythonReads(files);
    ASSERT_EQ(python.size(), files.size());
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        QList<QStringList> expected = python[2 * i];
        // Python's rows include the header, hence the extra one.
        QStringList& row = expected[cases[i].row + 1];
        // A short row has to grow first, as it does in the file. For column 2 the row "1" becomes
        // "1", "", "", then its last field is set to "z", matching "1,,z".
        while (row.size() <= cases[i].column)
            row.append(QString());
        row[cases[i].column] = cases[i].value;
        EXPECT_EQ(python[2 * i + 1], expected);
    }
}

TEST_F(CSVFileTest, UTF16FilesAreWrittenInTheirOwnEncoding)
{
    // Both byte orders are tried, and the whole file is compared, so a lost byte-order mark or
    // swapped bytes in the new value would show up.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(int(encoding));
        const QString path = write(utf16(QStringLiteral("a,b\r\n1,2\r\n"), encoding));
        CSVDataModel model;
        model.setFileURL(QUrl::fromLocalFile(path));
        model.setDocument(CSVDocument::read(path));
        ASSERT_TRUE(model.setValue(0, 1, QStringLiteral("\u00e9")));
        EXPECT_EQ(contents(path), utf16(QStringLiteral("a,b\r\n1,\u00e9\r\n"), encoding));
    }
}

TEST_F(CSVFileTest, AnUnchangedValueWritesNothing)
{
    const QString path = write("a,b\n1,2\n3\n");
    const ino_t before = inode(path);
    CSVDataModel model;
    model.setFileURL(QUrl::fromLocalFile(path));
    model.setDocument(CSVDocument::read(path));
    // The return value tells whether the value changed; equal text gives false and leaves the file
    // alone.
    EXPECT_FALSE(model.setValue(0, 0, QStringLiteral("1")));
    // A column the row has no field for reads as empty.
    EXPECT_FALSE(model.setValue(1, 1, QString()));
    EXPECT_EQ(inode(path), before);
    ASSERT_TRUE(model.setValue(0, 0, QStringLiteral("5")));
    // This also gives the check before it its meaning: since a real save changes the inode, an
    // unchanged inode shows that nothing was saved.
    EXPECT_NE(inode(path), before) << "the file is replaced whole, never half-written";
}

TEST_F(CSVFileTest, AFailedSaveSaysSoAndKeepsTheValue)
{
    // A plain file used as if it were a folder makes every open below it fail. Taking away write
    // permission would not do that for a test run as root.
    const QString blocker = write("not a folder", QStringLiteral("blocker"));
    CSVDataModel model;
    model.setDocument(CSVDocument::fromBytes("a\n1\n"));
    model.setFileURL(QUrl::fromLocalFile(blocker + QStringLiteral("/data.csv")));
    ConsoleCapture console;
    // True means the value was changed in the model, not that it reached the disk. The failure is
    // reported only on the console.
    EXPECT_TRUE(model.setValue(0, 0, QStringLiteral("2")));
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().first().startsWith(QLatin1String("Error saving CSV file: ")));
    EXPECT_EQ(model.row(0).values, QStringList{"2"});
    EXPECT_EQ(contents(blocker), QByteArray("not a folder"));
}

TEST_F(CSVFileTest, WithoutAFileURLSavingDoesNothing)
{
    CSVDataModel model;
    model.setDocument(CSVDocument::fromBytes("a\n1\n"));
    ConsoleCapture console;
    // With no URL there is nowhere to save to, which is not an error: the edit counts and nothing
    // is printed.
    EXPECT_TRUE(model.setValue(0, 0, QStringLiteral("2")));
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_EQ(model.row(0).values, QStringList{"2"});
}
