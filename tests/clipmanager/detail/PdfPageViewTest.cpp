// The PDF view: one opening per file or PDF data, what a bad file or a
// non-URL does, its first page against poppler's rendering of the same file,
// and the pages as the view draws them.

#include "ConsoleCapture.h"

#include "clipmanager/pdf/PdfPageView.h"
#include "clipmanager/pdf/PdfPagesArea.h"
#include "platform/pdf/PdfDocument.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PdfPageViewTest : public testing::Test {
protected:
    // An A6 PDF at 72 dpi, its pages drawn by `draw`.
    template <typename Draw> QString writePdf(const QString& name, Draw draw)
    {
        const QString path = folder.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setResolution(72);
        QPainter painter(&writer);
        draw(writer, painter);
        painter.end();
        return path;
    }
    // A one-page PDF: a white A6 page with a blue block and a red bar.
    QString makePdf(const QString& name)
    {
        return writePdf(name, [](QPdfWriter&, QPainter& painter) {
            painter.fillRect(QRect(20, 30, 150, 100), Qt::blue);
            painter.fillRect(QRect(40, 200, 200, 40), Qt::red);
        });
    }
    // Two A6 pages: the first white with a blue block, the second green.
    QString makeTwoPages(const QString& name)
    {
        return writePdf(name, [](QPdfWriter& writer, QPainter& painter) {
            painter.fillRect(QRect(20, 30, 150, 100), Qt::blue);
            writer.newPage();
            painter.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::green);
        });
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
    EXPECT_TRUE(view.document()->isOpen());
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
        EXPECT_FALSE(view.document()->isOpen()) << bad.toStdString();
        EXPECT_TRUE(
            console.lines().contains(QStringLiteral("Failed to load PDFDocument at: ") + bad))
            << console.lines().join('\n').toStdString();
    }
    view.setUrl(good);
    EXPECT_TRUE(view.document()->isOpen());
}

TEST_F(PdfPageViewTest, ATextThatIsNoUrlLeavesTheDocumentShown)
{
    PdfPageView view;
    view.setUrl(urlOf(makePdf("kept.pdf")));
    for (const char* text : {"", "not a url", "relative/path.pdf", "::"}) {
        view.setUrl(QString::fromLatin1(text));
        EXPECT_TRUE(view.document()->isOpen()) << text;
    }
    EXPECT_EQ(view.openCount(), 1);
}

// A PDF copied as data: the same bytes open once, bytes that are no PDF
// empty the view with one console line, and a file shows after data as
// data after a file.
TEST_F(PdfPageViewTest, APdfGivenAsDataShowsLikeAFile)
{
    QFile file(makeTwoPages("two.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    PdfPageView view;
    view.setData(pdf);
    view.setData(pdf);
    EXPECT_EQ(view.openCount(), 1);
    ASSERT_TRUE(view.document()->isOpen());
    EXPECT_EQ(view.document()->pageCount(), 2);
    EXPECT_TRUE(view.documentUrl().isEmpty());

    view.setData("this is not a PDF");
    EXPECT_FALSE(view.document()->isOpen());
    EXPECT_TRUE(
        console.lines().contains(QStringLiteral("Failed to load PDFDocument from the clip's data")))
        << console.lines().join('\n').toStdString();

    const QString url = urlOf(makePdf("one.pdf"));
    view.setUrl(url);
    EXPECT_EQ(view.document()->pageCount(), 1);
    view.setData(pdf);
    EXPECT_EQ(view.document()->pageCount(), 2);
    view.setUrl(url);
    EXPECT_EQ(view.document()->pageCount(), 1);
    EXPECT_EQ(view.openCount(), 5);
}

TEST_F(PdfPageViewTest, ThePagesAreDrawnOneBelowTheOtherAtTheViewsWidth)
{
    PdfPageView view;
    view.resize(400, 500);
    view.show();
    view.setUrl(urlOf(makeTwoPages("two.pdf")));
    PdfPagesArea* area = view.pdfView();
    const QList<QRect> pages = area->pageRects();
    ASSERT_EQ(pages.size(), 2);
    // Each page as wide as the view within the margins, as high as its
    // shape asks, the second just below the first.
    const int width = area->viewport()->width();
    const QSizeF a6 = view.document()->pageSize(0);
    for (const QRect& page : pages) {
        EXPECT_EQ(page.left(), PdfPagesArea::kMargin);
        EXPECT_EQ(page.width(), width - 2 * PdfPagesArea::kMargin);
        EXPECT_NEAR(page.height(), page.width() * a6.height() / a6.width(), 1.0);
    }
    EXPECT_EQ(pages[0].top(), PdfPagesArea::kMargin);
    EXPECT_EQ(pages[1].top(), pages[0].bottom() + 1 + PdfPagesArea::kSpacing);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), pages[1].bottom() + 1 + PdfPagesArea::kSpacing +
                                                        PdfPagesArea::kMargin -
                                                        area->viewport()->height());

    // The first page drawn: white paper, the blue block where its points
    // fall at this width, the dark ground around the page.
    const double scale = pages[0].width() / a6.width();
    const QPoint block = pages[0].topLeft() + QPoint(qRound(95 * scale), qRound(80 * scale));
    const QPoint paper = pages[0].topLeft() + QPoint(qRound(250 * scale), qRound(300 * scale));
    const auto colourAt = [&](QPoint at) {
        return area->viewport()->grab().toImage().pixelColor(
            at - QPoint(0, area->verticalScrollBar()->value()));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(block) == QColor(Qt::blue); }, 10000))
        << colourAt(block).name().toStdString();
    EXPECT_EQ(colourAt(paper), QColor(Qt::white));
    EXPECT_EQ(colourAt(QPoint(2, pages[0].center().y())).rgb(),
              area->palette().color(QPalette::Dark).rgb());

    // Scrolled to the end, the second page shows.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QPoint second = pages[1].center() + QPoint(0, pages[1].height() / 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(second) == QColor(Qt::green); }, 10000))
        << colourAt(second).name().toStdString();
}

TEST_F(PdfPageViewTest, TheFirstPageMatchesPopplersRendering)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    PdfPageView view;
    const QString path = makePdf("page.pdf");
    view.setUrl(urlOf(path));
    ASSERT_TRUE(view.document()->isOpen());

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
