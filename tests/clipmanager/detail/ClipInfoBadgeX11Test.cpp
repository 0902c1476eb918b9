// The clip-information badge on a real X server, after the SVG viewer's
// native window has made the detail column's widgets native windows: what
// the screen shows where the badge is, compared with what the badge draws.

#include "ClipManagerFixture.h"
#include "Tools.h"
#include "X11Probe.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/WebHelperClient.h"

#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/detail/ClipInfoBadge.h"
#include "clipmanager/detail/DetailColumn.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/viewers/ClipViewerProvider.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

namespace {

// A one-page PDF: a blue rectangle on a 300 × 200 point page.
const QByteArray kPdf = "%PDF-1.4\n"
                        "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]"
                        "/Contents 4 0 R>>endobj\n"
                        "4 0 obj<</Length 28>>stream\n0 0 1 rg 20 20 260 160 re f\n"
                        "endstream endobj\n"
                        "trailer<</Root 1 0 R>>\n%%EOF\n";

// The SVG viewer: the web helper's page in a native window of the pane.
// The helper is missing here, and the page says it can't be shown; its
// window is made all the same, and with it those of the widgets around.
QWidget* makeSvgViewer(const ClipViewerRequest& request, QWidget* parent)
{
    static WebHelperClient helper(
        WebHelperClient::Settings{QStringLiteral("/nonexistent/tessarine-web"), {}, 1000});
    auto* page = new HostedWebPage(helper, HostedWebPage::Kind::SvgViewer, parent);
    page->load(request.content);
    return page;
}

class ClipInfoBadgeOnX11 : public ClipManagerFixture {
protected:
    void SetUp() override
    {
        ClipManagerFixture::SetUp();
        ASSERT_TRUE(X11Probe::windowManagerManagesNewWindows(10000));
        viewers.registerViewer(QString(ClipKind::Svg), &makeSvgViewer);
        services->viewers = &viewers;
    }

    // The clip at that place of History, chosen as the list chooses it.
    static void choose(ClipManagerView& view, int position)
    {
        ClipManagerModel& container = view.state().container();
        const ManagerClip clip =
            container.at(container.indexOfName(QStringLiteral("History"))).clipList.at(position);
        view.actions().changeSelectedClip(clip);
        settle();
        waitFor([] { return false; }, 300);
    }

    static QImage screenAt(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    ClipViewerProvider viewers;
};

} // namespace

// Chosen after a PDF and an SVG clip, a text clip's badge shows its own
// lines; around its box the pane shows through (it kept the PDF's badge and
// a strip of the PDF view's ground).
TEST_F(ClipInfoBadgeOnX11, TheBadgeShowsTheChosenClipAfterANativeViewer)
{
    addClip(QStringLiteral("History"), ClipDictionary{{QString(ClipboardType::PDF), kPdf}}, 1,
            QString(ClipKind::Pdf));
    addClip(QStringLiteral("History"),
            ClipDictionary{{QString(ClipboardType::Svg),
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" "
                            "height=\"20\"/>"}},
            2, QString(ClipKind::Svg));
    addText(QStringLiteral("History"), QStringLiteral("plain words"), 3);
    ClipManagerView view(*services);
    view.resize(1000, 600);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    settle();
    if (!view.state().clipInfoShown())
        view.actions().toggleClipInfo();
    settle();

    for (const int position : {2, 1, 0})
        choose(view, position);
    ClipInfoBadge* badge = view.detailColumn()->badge();
    ASSERT_TRUE(badge->isVisible());
    ASSERT_NE(badge->internalWinId(), 0u) << "the viewer left the badge without a window";
    ASSERT_TRUE(badge->lines().value(0).contains(QStringLiteral(" TEXT ")))
        << badge->lines().join(u'|').toStdString();

    const QRect area(badge->mapToGlobal(QPoint(0, 0)), badge->size());
    const QImage screen = screenAt(area);
    const QImage drawn = badge->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), drawn.size());
    // The box's inside, away from its rounded, dashed edge: as drawn.
    const int margin = ClipInfoBadge::kGrowMargin + 6;
    int differing = 0;
    for (int y = margin; y < area.height() - margin; ++y) {
        for (int x = margin; x < area.width() - margin; ++x) {
            const QColor on = screen.pixelColor(x, y);
            const QColor want = drawn.pixelColor(x, y);
            if (std::abs(on.red() - want.red()) + std::abs(on.green() - want.green()) +
                    std::abs(on.blue() - want.blue()) >
                24)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "the screen shows another badge than the one drawn";
    // Around the box, in the badge's corner: the pane under it, as just
    // above the badge.
    const QImage above = screenAt(QRect(area.topLeft() - QPoint(0, 4), QSize(4, 1)));
    EXPECT_EQ(screen.pixelColor(2, 2), above.pixelColor(2, 0))
        << "the badge's corner keeps what was on screen before";
}
