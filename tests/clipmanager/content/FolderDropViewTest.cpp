/*
 * Sends made-up drag and drop events to a folder drop view and follows a dropped folder until its
 * clips are in the store or an alert explains why not. An entry is judged by its URLs, the drop
 * hands the first URL to the coordinator, and the import then runs in the background. The fixture
 * records the view's and coordinator's signals in lists, so a test that imports drops first, waits
 * with settle() for an outcome, and only then looks at store and alerts.
 */
#include "FolderTestSupport.h"

#include "clipmanager/content/FolderDropView.h"
#include "foundation/vocabulary/AlertText.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QMimeData>

namespace {

// The caller owns the result. Qt's drag and drop events only point to the data, so the tests keep
// it in a unique_ptr that outlives the events.
QMimeData* urlsData(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

class FolderDropViewTest : public FolderTest {
protected:
    void SetUp() override
    {
        // The base comes first because the view is built from its store and alert.
        FolderTest::SetUp();
        view = std::make_unique<FolderDropView>(*store, *store, *alert);
        QObject::connect(view.get(), &FolderDropView::clipSetsImported,
                         [this] { posted << QStringLiteral("clipSetsImported"); });
        view->resize(200, 200);
        // The lambdas capture the fixture; the connections end when the view and its coordinator
        // are destroyed.
        QObject::connect(view->coordinator(), &FolderDropViewCoordinator::importFinished,
                         [this](FolderDropOutcome outcome, const FolderImportReport&) {
                             outcomes.append(outcome);
                         });
        QObject::connect(view.get(), &FolderDropView::fileURLChanged,
                         [this](const QUrl& url) { urls.append(url); });
    }
    void TearDown() override
    {
        // Destroyed before the base cleans up, so the view never outlives the store and alert it
        // was given.
        view.reset();
        FolderTest::TearDown();
    }

    // A drag over the view: the offered operation (IgnoreAction: refused).
    Qt::DropAction enter(QMimeData* data)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent() delivers at once and leaves the event with the caller, so the answer can be
        // read from it on the next line.
        QApplication::sendEvent(view->dropView(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    // Qt delivers a drop only to the widget that took the drag's entry.
    bool dropOn(QWidget* target, QMimeData* data)
    {
        QDragEnterEvent entered(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(target, &entered);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        // False covers both stages: the entry may have been refused, so that the drop never
        // arrived, or the drop itself was.
        return event.isAccepted();
    }
    bool drop(QMimeData* data) { return dropOn(view->dropView(), data); }

    // Writes the smallest folder that imports: a set file named after the folder, and one clip.
    // For a path ending in "Mixed" these are Mixed/Mixed.qzn and Mixed/Clip0.qzn. The set's name
    // comes from the argument, not from the folder.
    void writeSetFolder(const QString& path, const QString& name)
    {
        QDir().mkpath(path);
        const QString folderName = QFileInfo(path).fileName();
        pythonWrite(QJsonArray{
            QJsonObject{{"path", QString(path + "/" + folderName + ".qzn")},
                        {"dict", QJsonObject{{"name", name},
                                             {"createdDate", jsonDate("2024-01-01T00:00:00Z")}}}},
            QJsonObject{{"path", QString(path + "/Clip0.qzn")},
                        {"dict", QJsonObject{{"dataDictionary",
                                              jsonArchive(QJsonObject{
                                                  {"public.utf8-plain-text", "dropped"}})},
                                             {"hashKey", 0},
                                             {"clipText", "dropped"}}}}});
    }

    std::unique_ptr<FolderDropView> view;
    QList<FolderDropOutcome> outcomes;
    QList<QUrl> urls;
};

TEST_F(FolderDropViewTest, OnlyFileUrlsAreOfferedACopy)
{
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("just text");
    EXPECT_EQ(enter(text.get()), Qt::IgnoreAction);
    std::unique_ptr<QMimeData> web(urlsData({QUrl("https://example.org/")}));
    EXPECT_EQ(enter(web.get()), Qt::IgnoreAction);
    // Nothing is created at this path, so the offer depends on the kind of URL and not on what is
    // on disk.
    std::unique_ptr<QMimeData> file(urlsData({QUrl::fromLocalFile(scratch("anything"))}));
    EXPECT_EQ(enter(file.get()), Qt::CopyAction);
}

TEST_F(FolderDropViewTest, ADroppedFolderIsImportedInTheBackground)
{
    writeSetFolder(scratch("Dropped"), "Dropped");
    // Drops what was posted so far, so that the "clipSetsImported" found below comes from this
    // import.
    takePosted();
    // Two URLs are dropped but only the first is taken: "second" is never created, and the
    // recorded URLs hold just the first.
    std::unique_ptr<QMimeData> data(urlsData(
        {QUrl::fromLocalFile(scratch("Dropped")), QUrl::fromLocalFile(scratch("second"))}));
    // The drop is accepted before the import has finished, so the result has to be waited for.
    EXPECT_TRUE(drop(data.get()));
    ASSERT_TRUE(settle([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.front(), FolderDropOutcome::imported);
    EXPECT_EQ(urls, QList<QUrl>{QUrl::fromLocalFile(scratch("Dropped"))});
    EXPECT_EQ(view->fileURL(), QUrl::fromLocalFile(scratch("Dropped")));
    EXPECT_EQ(textsOf("Dropped"), QStringList{"dropped"});
    EXPECT_TRUE(takePosted().contains("clipSetsImported"));
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(FolderDropViewTest, AFileIsRefusedButTheHostLearnsOfIt)
{
    QFile file(scratch("a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(scratch("a file"))}));
    // A file URL passes the entry check, so this refusal comes from the drop itself. The URL is
    // still reported, and as no import starts there is nothing to wait for.
    EXPECT_FALSE(drop(data.get()));
    EXPECT_EQ(view->fileURL(), QUrl::fromLocalFile(scratch("a file")));
    EXPECT_FALSE(view->coordinator()->isImporting());
}

TEST_F(FolderDropViewTest, ARefusedClipSetFileIsExplained)
{
    writeSetFolder(scratch("Bad"), "Bad");
    // Overwrites the set file with a number for the date and leaves Clip0.qzn intact, so the set
    // file is the only reason to refuse.
    pythonWrite(
        QJsonArray{QJsonObject{{"path", scratch("Bad/Bad.qzn")},
                               {"dict", QJsonObject{{"name", "Bad"}, {"createdDate", 5}}}}});
    std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(scratch("Bad"))}));
    // Accepted, because the folder itself is fine; its contents are judged during the import, and
    // the refusal arrives as an outcome and an alert.
    EXPECT_TRUE(drop(data.get()));
    ASSERT_TRUE(settle([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.front(), FolderDropOutcome::clipSetFileRefused);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.front().messageText, "Error");
    EXPECT_EQ(alerts.requests.front().informativeText,
              "\"Bad.qzn\" can't be imported: \"createdDate\" is not a date");
    EXPECT_FALSE(setNamed("Bad").isStored());
}

TEST_F(FolderDropViewTest, RefusedClipFilesAreListedAfterTheImport)
{
    writeSetFolder(scratch("Mixed"), "Mixed");
    // Clip1.qzn lacks a hash key while Clip0.qzn is complete, which gives the 1 imported and 1
    // refused in the message. One bad clip does not stop the others.
    pythonWrite(QJsonArray{QJsonObject{{"path", scratch("Mixed/Clip1.qzn")},
                                       {"dict", QJsonObject{{"dataDictionary", jsonData("x")}}}}});
    std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(scratch("Mixed"))}));
    EXPECT_TRUE(drop(data.get()));
    ASSERT_TRUE(settle([&] { return !outcomes.isEmpty(); }));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.front().messageText, "Warning");
    EXPECT_EQ(alerts.requests.front().informativeText,
              "1 clip imported; 1 file could not be imported:\n"
              "Mixed/Clip1.qzn: it has no \"hashKey\"");
}

TEST_F(FolderDropViewTest, WithoutADelegateTheViewOffersNothing)
{
    FileDropView bare;
    std::unique_ptr<QMimeData> data(urlsData({QUrl::fromLocalFile(scratch("x"))}));
    QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bare, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_FALSE(dropOn(&bare, data.get()));
    // The delegate is not owned: once it is gone the view refuses.
    {
        // Lives only in this block, so that its destruction can be observed from outside.
        FolderDropViewCoordinator coordinator(*store, *store, *alert);
        bare.setDelegate(&coordinator);
        QDragEnterEvent again(QPoint(1, 1), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&bare, &again);
        EXPECT_TRUE(again.isAccepted());
    }
    // The view's pointer is cleared when the coordinator goes, so the next drop is refused and
    // does not reach a destroyed object.
    EXPECT_EQ(bare.delegate(), nullptr);
    EXPECT_FALSE(dropOn(&bare, data.get()));
}

} // namespace
