#pragma once

// Internal to the platform layer: where the desktop's panels stand. Code
// above platform/ asks DesktopApplications::panels().

#include "platform/x11/XcbConnection.h"

#include <QList>
#include <QRect>
#include <QSize>

namespace DesktopPanels {

// The bands along the root window's edges that a window's strut reserves,
// in root pixels: _NET_WM_STRUT_PARTIAL (the widths at the left, right, top
// and bottom, then the first and last pixel of the edge each one spans) or
// _NET_WM_STRUT (the four widths alone, each spanning its whole edge). An
// edge of width 0 reserves nothing; a span that ends before it starts
// counts as the whole edge; widths are cut to the root window.
QList<QRect> strutBands(const QList<quint32>& strut, const QSize& root);

// The panels on the screen, in root pixels: the frame of every viewable
// dock window (_NET_WM_WINDOW_TYPE_DOCK), also one that reserves no room of
// its own, and the bands the struts of viewable windows reserve, which
// count also where the window manager publishes no work area (i3) or Qt
// does not read it (several screens). The windows looked at are those the
// window manager lists (_NET_CLIENT_LIST) and those at the top of the window
// tree, with the windows inside the frames it puts around them: a window
// manager may list no dock (i3 lists neither its bar nor a tray bar).
QList<QRect> panels(const XcbConnection& x);

} // namespace DesktopPanels
