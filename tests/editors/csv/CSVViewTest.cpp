/*
 * Drives the CSV grid as a user would, from showing it to typing into a cell, and compares the
 * file on disk with what the grid shows. The view reads its file only once it is shown and signals
 * loaded when that is done, so each test waits for the signal before it touches the model. Edits
 * pass from the cell editor through the Qt model to the file, and reach it only when the cell is
 * committed.
 */
#include "editors/csv/CSVView.h"
#include "editors/csv/CSVDataModel.h"

#include "ConsoleCapture.h"
#include "Tools.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CSVViewTest : public ::testing::Test {
protected:
    QUrl write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    static QByteArray contents(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Shows the view and waits until its file has been read.
    static bool showAndLoad(CSVView& view)
    {
        // The spy must exist before the view is shown, or a signal sent early would be missed and
        // the wait would run out.
        QSignalSpy loaded(&view, &CSVView::loaded);
        view.resize(500, 300);
        view.show();
        return waitFor([&] { return !loaded.isEmpty(); });
    }
    static QStringList headerTexts(const QAbstractItemModel& model)
    {
        QStringList texts;
        for (int c = 0; c < model.columnCount(); ++c)
            texts << model.headerData(c, Qt::Horizontal).toString();
        return texts;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CSVViewTest, TheFileIsReadWhenTheGridIsShown)
{
    // The second row has one field only, so its city cell must read as empty instead of being an
    // invalid cell.
    CSVView view(write("a.csv", "name,city\nAnn,\"Oslo, NO\"\nBo\n"));
    EXPECT_EQ(view.tableView()->model()->columnCount(), 0) << "nothing is read before it shows";
    ASSERT_TRUE(showAndLoad(view));
    const QAbstractItemModel& model = *view.tableView()->model();
    EXPECT_EQ(headerTexts(model), (QStringList{"name", "city"}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Oslo, NO"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QString());
    EXPECT_EQ(view.tableView()->horizontalHeader()->sectionSize(0), 150);
}

TEST_F(CSVViewTest, ACellEditedInTheGridIsSavedWhenCommitted)
{
    const QUrl url = write("a.csv", "a,b\r\n1,2\r\n");
    CSVView view(url);
    ASSERT_TRUE(showAndLoad(view));
    QTableView* table = view.tableView();
    const QModelIndex cell = table->model()->index(0, 1);
    table->setCurrentIndex(cell);
    table->edit(cell);
    // The line edit exists only while a cell is being edited, so it has to be looked up after edit
    // has opened it.
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Typing replaces the selected text; without the selection the new characters could be added
    // to the old "2".
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("x,y"));
    EXPECT_EQ(contents(url), QByteArray("a,b\r\n1,2\r\n")) << "nothing is saved while typing";
    // Return commits the cell once the event loop runs.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return contents(url) != "a,b\r\n1,2\r\n"; }));
    // The comma in the value forces quotes in the file, while the cell shows the bare text. The CR
    // LF line ends have to survive.
    EXPECT_EQ(contents(url), QByteArray("a,b\r\n1,\"x,y\"\r\n"));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("x,y"));
}

TEST_F(CSVViewTest, AReadOnlyFileSaysSoOnceAndItsCellsCannotBeEdited)
{
    // The lone byte E9 is not valid UTF-8, so the file opens locked and the header is shown as
    // Latin-1.
    const QUrl url = write("latin.csv", QByteArray("caf\xe9\n1\n"));
    CSVView view(url);
    ConsoleCapture console;
    ASSERT_TRUE(showAndLoad(view));
    // Keeps only lines that mention CSV, so unrelated console output cannot upset the count.
    const QStringList said = console.lines().filter(QStringLiteral("CSV"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QLatin1String("read-only")));
    QAbstractItemModel* model = view.tableView()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("caf\u00e9"));
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    // The item flags only keep a view from opening an editor. Code can still call setData
    // directly, so the model has to refuse by itself.
    EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("2")));
    EXPECT_EQ(contents(url), QByteArray("caf\xe9\n1\n"));
}

TEST_F(CSVViewTest, ANewURLReadsTheGridAgain)
{
    CSVView view(write("first.csv", "a\n1\n"));
    ASSERT_TRUE(showAndLoad(view));
    const QUrl second = write("second.csv", "x,y\n7,8\n9,10\n");
    // Created after the first load, so the signal it catches can only belong to the second file.
    QSignalSpy loaded(&view, &CSVView::loaded);
    view.setUrl(second);
    // Checked before any waiting: the old rows must be gone as soon as setUrl returns, since the
    // model may already point to the new file.
    EXPECT_EQ(view.tableView()->model()->rowCount(), 0)
        << "no row of the first file can be edited into the second";
    ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(headerTexts(*view.tableView()->model()), (QStringList{"x", "y"}));
    EXPECT_EQ(view.tableView()->model()->rowCount(), 2);
    EXPECT_EQ(view.model().fileURL(), std::optional<QUrl>(second));
}
