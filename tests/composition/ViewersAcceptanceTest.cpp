// SVG and PDF clips as a user meets them in the running program: copied by
// another program (xclip, or an owner offering a file manager's targets),
// then looked at in the tray menu, the clip manager and the SVG window. What
// the screen shows is read from screenshots: each drawing is a colour that
// no window has of itself.

#include "ClipManagerDriving.h"
#include "ClipboardOwner.h"
#include "ClipboardTestSupport.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QRgb kDrawing = qRgb(255, 0, 255);
const QRgb kPage = qRgb(0, 200, 255);

// A magenta field, written out in strips so that its markup is far longer
// than a menu row's text.
QByteArray svgDrawing()
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">";
    for (int x = 0; x < 400; x += 25)
        svg += QStringLiteral("<rect x=\"%1\" width=\"26\" height=\"300\" fill=\"#ff00ff\"/>")
                   .arg(x)
                   .toUtf8();
    return svg + "</svg>";
}

// A page of 300 by 400 points, all of it one colour.
QByteArray pdfPage()
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(painter.window(), QColor(kPage));
    painter.end();
    return pdf;
}

QImage screen()
{
    return QImage::fromData(
        runTool(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")})
            .out);
}

// Pixels of about that colour inside the area of the screen.
int pixelsOf(QRgb colour, const QRect& area)
{
    const QImage shot = screen();
    const QRect inside = area.intersected(shot.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) < 24 &&
                std::abs(qGreen(pixel) - qGreen(colour)) < 24 &&
                std::abs(qBlue(pixel) - qBlue(colour)) < 24)
                ++count;
        }
    }
    return count;
}

// Waits until the area shows at least that many pixels of the colour; the
// count last seen.
int waitForPixels(QRgb colour, const std::function<QRect()>& area, int least, int timeoutMs = 30000)
{
    int seen = 0;
    waitFor(
        [&] {
            seen = pixelsOf(colour, area());
            return seen >= least;
        },
        timeoutMs);
    return seen;
}

QRect windowGeometry(const QString& window)
{
    const QString out =
        QString::fromUtf8(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), window})
                              .out);
    QHash<QString, int> values;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

// The SVG windows open now (they belong to the web helper).
QStringList svgWindows()
{
    const ToolResult found =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                            QStringLiteral("^SVG Viewer$")});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The kind of History's newest clip, once there is one.
QString newestKind()
{
    const QList<HistoryClip> clips = historyClips();
    return clips.isEmpty() ? QString() : clips.first().category;
}

class ViewersAcceptance : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeSettings(returningUser());
    }

    // Picks an item of "Clip 0 Actions" by its place in that submenu.
    static void clipAction(TessarineProcess& app, int index)
    {
        ASSERT_TRUE(app.openStatusMenu());
        QThread::msleep(500);
        // The filter field has the keyboard: down to "Clip 0 Actions".
        for (int i = 0; i < 4; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
        QThread::msleep(500);
        for (int i = 0; i < index; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    // Escape until no menu of the program is left.
    static void closeMenus(TessarineProcess& app)
    {
        for (int attempt = 0; attempt < 5 && !X11Probe::visibleWindowsOf(app.pid()).isEmpty();
             ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 2000);
        }
    }
};

// SVG data (image/svg+xml) and SVG markup copied as text: the clip manager's
// detail pane shows the drawing, and so does the window of "SVG Viewer..."
// in the tray row's actions, which gets the whole markup, not the row's text
// cut in the middle, and which Ctrl+W closes.
TEST_F(ViewersAcceptance, SvgDataAndSvgMarkupShowTheirDrawing)
{
    const QByteArray svg = svgDrawing();
    ASSERT_GT(svg.size(), 300);
    const struct {
        const char* name;
        QString target;
    } cases[] = {{"svg-data", QStringLiteral("image/svg+xml")}, {"svg-markup", QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetEverything();
        writeSettings(returningUser());
        TessarineProcess app;
        launch(app);
        QThread::msleep(1500);
        const ClipboardOwner owner = c.target.isEmpty() ? ClipboardOwner(QString::fromUtf8(svg))
                                                        : ClipboardOwner(svg, c.target);
        ASSERT_TRUE(owner.owned());
        ASSERT_TRUE(waitFor([] { return newestKind() == "SVG"; }, 10000))
            << newestKind().toStdString();

        const std::optional<X11Probe::Window> manager = openClipManager(app);
        ASSERT_TRUE(manager) << "no clip manager";
        const QRect window = moveToTheLeft(app, *manager);
        ASSERT_FALSE(window.isNull());
        const int inManager = waitForPixels(
            kDrawing, [&] { return window; }, 20000);
        TestSession::instance().screenshot(QStringLiteral("%1-clip-manager.png").arg(c.name));
        EXPECT_GE(inManager, 20000) << "the detail pane does not show the drawing";

        ASSERT_NO_FATAL_FAILURE(clipAction(app, 3)); // "SVG Viewer..."
        QStringList windows;
        ASSERT_TRUE(waitFor([&] { return !(windows = svgWindows()).isEmpty(); }, 30000))
            << "no SVG window";
        xdotool({QStringLiteral("windowmove"), windows.first(), QStringLiteral("800"),
                 QStringLiteral("60")});
        xdotool({QStringLiteral("windowraise"), windows.first()});
        const int inWindow = waitForPixels(
            kDrawing, [&] { return windowGeometry(windows.first()); }, 40000);
        TestSession::instance().screenshot(QStringLiteral("%1-svg-window.png").arg(c.name));
        EXPECT_GE(inWindow, 40000) << "the SVG window does not show the drawing";
        // Ctrl+W closes it, as it closes other windows.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first()});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
        EXPECT_TRUE(waitFor([&] { return !svgWindows().contains(windows.first()); }, 10000))
            << "Ctrl+W left the SVG window open";
        for (const QString& open : svgWindows())
            xdotool({QStringLiteral("windowclose"), open});
        EXPECT_TRUE(app.terminate());
    }
}

// A copied ".svg" file is an SVG clip, whether it comes as file addresses
// alone (text/uri-list) or as a file manager offers it (the addresses, the
// GNOME file list and the file's address as text, which reads as a link).
TEST_F(ViewersAcceptance, ACopiedSvgFileIsAnSvgClip)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("drawing.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svgDrawing());
    file.close();
    const QString address = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);

    TessarineProcess app;
    launch(app);
    QThread::msleep(1500);
    {
        const ClipboardOwner owner((address + QStringLiteral("\r\n")).toUtf8(),
                                   QStringLiteral("text/uri-list"));
        ASSERT_TRUE(owner.owned());
        EXPECT_TRUE(waitFor([] { return newestKind() == "SVG"; }, 10000))
            << "uri-list: " << newestKind().toStdString();
    }
    // Something else in between, so the next copy is a new clip.
    {
        const ClipboardOwner owner(QStringLiteral("in between"));
        ASSERT_TRUE(waitFor([] { return newestKind() == "Text"; }, 10000));
    }
    {
        const OwnerProcess fileManager =
            startTestOwner({QStringLiteral("--text"),
                            QStringLiteral("x-special/gnome-copied-files=copy\n") + address,
                            QStringLiteral("--text"), QStringLiteral("text/uri-list=") + address,
                            QStringLiteral("--text"), QStringLiteral("UTF8_STRING=") + address});
        EXPECT_TRUE(waitFor([] { return newestKind() == "SVG"; }, 10000))
            << "file manager: " << newestKind().toStdString();
    }
    EXPECT_TRUE(app.terminate());
}

// A PDF copied as data (application/pdf): its first page is the tray row's
// picture, the clip manager's row and its detail pane show it.
TEST_F(ViewersAcceptance, APdfCopiedAsDataShowsItsFirstPage)
{
    TessarineProcess app;
    launch(app);
    QThread::msleep(1500);
    const ClipboardOwner owner(pdfPage(), QStringLiteral("application/pdf"));
    ASSERT_TRUE(owner.owned());
    ASSERT_TRUE(waitFor([] { return newestKind() == "Pdf"; }, 10000)) << newestKind().toStdString();

    ASSERT_TRUE(app.openStatusMenu());
    const auto menuArea = [&] {
        const QVector<X11Probe::Window> windows = X11Probe::visibleWindowsOf(app.pid());
        return windows.isEmpty() ? QRect() : windows.first().geometry;
    };
    // A row's picture is at most 50 pixels high: a page of 3 by 4 is 37 wide.
    const int inMenu = waitForPixels(kPage, menuArea, 1200, 15000);
    TestSession::instance().screenshot(QStringLiteral("pdf-data-tray-menu.png"));
    EXPECT_GE(inMenu, 1200) << "the tray row does not show the page";
    closeMenus(app);

    const std::optional<X11Probe::Window> manager = openClipManager(app);
    ASSERT_TRUE(manager) << "no clip manager";
    const QRect window = moveToTheLeft(app, *manager);
    ASSERT_FALSE(window.isNull());
    // The clip list (the window's left half, beside the sets) shows the
    // thumbnail; the detail pane (its right half) the page.
    const QRect left(window.topLeft(), QSize(window.width() / 2, window.height()));
    const QRect right(QPoint(window.left() + window.width() / 2, window.top()),
                      QSize(window.width() - window.width() / 2, window.height()));
    const int inDetail = waitForPixels(
        kPage, [&] { return right; }, 20000);
    const int inList = waitForPixels(
        kPage, [&] { return left; }, 300, 10000);
    TestSession::instance().screenshot(QStringLiteral("pdf-data-clip-manager.png"));
    EXPECT_GE(inDetail, 20000) << "the detail pane does not show the page";
    EXPECT_GE(inList, 300) << "the clip list's row does not show the page";
    EXPECT_TRUE(app.terminate());
}

} // namespace
