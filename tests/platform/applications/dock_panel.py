#!/usr/bin/python3
"""A panel for the tests: a GTK 3 dock window (_NET_WM_WINDOW_TYPE_DOCK)
along the top or bottom edge of the screen, as wide as the screen, that
reserves room at that edge (_NET_WM_STRUT_PARTIAL) when asked to.

Prints {"ready": true, "window": <X11 id>} once its window is shown; "quit"
on stdin ends it. With --strut larger than --height the panel reserves more
than it shows, as a panel that hides itself does.
"""
import argparse
import json
import subprocess
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, GdkX11, Gtk  # noqa: E402,F401

parser = argparse.ArgumentParser()
parser.add_argument("--edge", choices=("top", "bottom"), default="bottom")
parser.add_argument("--height", type=int, default=30)
parser.add_argument("--strut", type=int, default=0,
                    help="the room reserved at the edge; 0 reserves none")
args = parser.parse_args()

GLib.set_prgname("tessarine-dock-panel")
window = Gtk.Window(title="test panel")
window.set_type_hint(Gdk.WindowTypeHint.DOCK)
window.set_decorated(False)
window.override_background_color(Gtk.StateFlags.NORMAL, Gdk.RGBA(0.8, 0.2, 0.2, 1.0))
geometry = Gdk.Display.get_default().get_monitor(0).get_geometry()
width = geometry.width
window.set_size_request(width, args.height)
window.move(0, 0 if args.edge == "top" else geometry.height - args.height)
window.realize()
xid = window.get_window().get_xid()
if args.strut > 0:
    # left, right, top, bottom, then the first and last pixel of each.
    values = [0] * 12
    if args.edge == "top":
        values[2], values[8], values[9] = args.strut, 0, width - 1
    else:
        values[3], values[10], values[11] = args.strut, 0, width - 1
    subprocess.run(["xprop", "-id", str(xid), "-f", "_NET_WM_STRUT_PARTIAL", "32c",
                    "-set", "_NET_WM_STRUT_PARTIAL", ",".join(map(str, values))], check=True)


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def on_mapped(*_):
    # The window manager has placed it by the next turn.
    GLib.timeout_add(200, lambda: reply({"ready": True, "window": xid}) and False)


def on_line(channel, _condition):
    line = channel.readline()
    if not line or line.strip() == "quit":
        Gtk.main_quit()
        return False
    reply({})
    return True


window.connect("map-event", on_mapped)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_line)
window.show_all()
Gtk.main()
