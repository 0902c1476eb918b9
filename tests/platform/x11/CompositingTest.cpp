// Whether the desktop composites, told by the owner of the screen's
// _NET_WM_CM_S selection: Xvfb with openbox has none; a client that takes
// the selection, as a compositing manager does, is seen at once and its going
// as well. Without one, a rounded window is cut to its corners.

#include "platform/x11/Compositing.h"
#include "platform/x11/XcbConnection.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a compositing manager does first: own _NET_WM_CM_S<screen> with a
// window of its own.
class FakeCompositor {
public:
    FakeCompositor()
    {
        xcb_connection_t* c = m_x.get();
        m_window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, m_window, m_x.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        m_x.flush();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~FakeCompositor()
    {
        xcb_destroy_window(m_x.get(), m_window);
        m_x.flush();
        std::free(xcb_get_input_focus_reply(m_x.get(), xcb_get_input_focus(m_x.get()), nullptr));
    }

private:
    XcbConnection m_x;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace

TEST(Compositing, IsActiveExactlyWhileACompositingManagerOwnsTheScreensSelection)
{
    EXPECT_FALSE(isCompositingActive()) << "Xvfb with openbox composites nothing";
    {
        FakeCompositor compositor;
        EXPECT_TRUE(isCompositingActive());
    }
    // The selection goes with its owner's window.
    EXPECT_FALSE(isCompositingActive());
}

namespace {

// A frameless window with round corners, painted as the program's rounded
// windows are.
class RoundedWindow : public QWidget {
public:
    RoundedWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(200, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect(), 15, 15);
    }
};

} // namespace

TEST(Compositing, WithoutACompositorARoundedWindowIsCutToItsCorners)
{
    ASSERT_FALSE(isCompositingActive());
    RoundedWindow window;
    clipToPaintedShapeWithoutCompositor(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The corners' pixels would be black on the screen: they are outside the
    // window's shape, the rest inside; a resize cuts the window anew.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.mask().isEmpty(); }, 5000));
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119)})
        EXPECT_FALSE(window.mask().contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(100, 60), QPoint(15, 0), QPoint(0, 60), QPoint(199, 60)})
        EXPECT_TRUE(window.mask().contains(inside)) << inside.x() << "," << inside.y();
    window.resize(300, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.mask().contains(QPoint(250, 150)); }, 5000));
    EXPECT_FALSE(window.mask().contains(QPoint(299, 199)));
}
