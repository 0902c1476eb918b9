// The PDF view: one opening per file, what a bad file or a non-URL does, and
// its first page against poppler's rendering of the same file.

#include "ConsoleCapture.h"

#include "clipmanager/pdf/PdfPageView.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PdfPageViewTest : public testing::Test {
protected:
    // A one-page PDF: a white A6 page with a blue block and a red bar.
    QString makePdf(const QString& name)
    {
        const QString path = folder.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRect(20, 30, 150, 100), Qt::blue);
        painter.fillRect(QRect(40, 200, 200, 40), Qt::red);
        painter.end();
        return path;
    }
    static QString urlOf(const QString& path) { return QUrl::fromLocalFile(path).toString(); }

    QTemporaryDir folder;
    ConsoleCapture console;
};

TEST_F(PdfPageViewTest, TheSameUrlOpensTheFileOnce)
{
    PdfPageView view;
    const QString url = urlOf(makePdf("a.pdf"));
    view.setUrl(url);
    view.setUrl(url);
    EXPECT_EQ(view.openCount(), 1);
    EXPECT_EQ(view.document()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(view.document()->pageCount(), 1);
}

TEST_F(PdfPageViewTest, ABadFileEmptiesTheViewAndAGoodOneShowsAgain)
{
    PdfPageView view;
    const QString good = urlOf(makePdf("good.pdf"));
    view.setUrl(good);
    QFile text(folder.filePath("text.pdf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a PDF");
    text.close();
    for (const QString& bad : {urlOf(folder.filePath("missing.pdf")), urlOf(text.fileName())}) {
        view.setUrl(bad);
        EXPECT_NE(view.document()->status(), QPdfDocument::Status::Ready) << bad.toStdString();
        EXPECT_TRUE(
            console.lines().contains(QStringLiteral("Failed to load PDFDocument at: ") + bad))
            << console.lines().join('\n').toStdString();
    }
    view.setUrl(good);
    EXPECT_EQ(view.document()->status(), QPdfDocument::Status::Ready);
}

TEST_F(PdfPageViewTest, ATextThatIsNoUrlLeavesTheDocumentShown)
{
    PdfPageView view;
    view.setUrl(urlOf(makePdf("kept.pdf")));
    for (const char* text : {"", "not a url", "relative/path.pdf", "::"}) {
        view.setUrl(QString::fromLatin1(text));
        EXPECT_EQ(view.document()->status(), QPdfDocument::Status::Ready) << text;
    }
    EXPECT_EQ(view.openCount(), 1);
}

TEST_F(PdfPageViewTest, TheFirstPageMatchesPopplersRendering)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    PdfPageView view;
    const QString path = makePdf("page.pdf");
    view.setUrl(urlOf(path));
    ASSERT_EQ(view.document()->status(), QPdfDocument::Status::Ready);

    QProcess poppler;
    poppler.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                             QStringLiteral("-singlefile"), path, folder.filePath("poppler")});
    ASSERT_TRUE(poppler.waitForFinished(30000));
    const QImage reference(folder.filePath("poppler.png"));
    ASSERT_FALSE(reference.isNull());
    // The page as the view draws it: on white paper.
    QImage ours(reference.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        QPainter paper(&ours);
        paper.drawImage(0, 0, view.document()->render(0, reference.size()));
    }
    ASSERT_EQ(ours.size(), reference.size());
    const QImage theirs = reference.convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = theirs.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b));
        }
    }
    const double perChannel = double(difference) / (3.0 * ours.width() * ours.height());
    EXPECT_LT(perChannel, 4.0);
    // The blue block is where poppler drew it.
    EXPECT_EQ(ours.pixelColor(60, 60), theirs.pixelColor(60, 60));
}

} // namespace
