#!/usr/bin/python3
"""A real GTK 3 drop target for the drag-out tests.

One window, two halves: on the left a drop area that takes "text/uri-list"
(as a file manager does), on the right a text view (which takes text as GTK
text views do). Prints {"ready": true} once the window is mapped, then one
JSON line per drop on the area ({"uris": [...], "action": ...}). Reads
commands on stdin, one a line: "text" answers {"text": ...} with the text
view's text, "geometry" answers the two halves' screen rectangles, "quit"
exits. With --trace every drag event goes to stderr.
"""
import argparse
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--trace", action="store_true")
args = parser.parse_args()

GLib.set_prgname("tessarine-drop-target")
window = Gtk.Window(title="drop target")
window.set_default_size(600, 300)
box = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL, homogeneous=True)
area = Gtk.EventBox()
area.add(Gtk.Label(label="folders here"))
view = Gtk.TextView()
box.pack_start(area, True, True, 0)
box.pack_start(view, True, True, 0)
window.add(box)


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def trace(*words):
    if args.trace:
        sys.stderr.write("drop target: " + " ".join(str(w) for w in words) + "\n")
        sys.stderr.flush()


area.drag_dest_set(Gtk.DestDefaults.ALL,
                   [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                   Gdk.DragAction.COPY | Gdk.DragAction.MOVE)


def on_received(_widget, context, _x, _y, data, _info, time):
    uris = data.get_uris() or []
    trace("received", data.get_data_type().name(), uris)
    reply({"uris": uris, "action": int(context.get_selected_action())})


def on_motion(widget, context, x, y, time):
    trace("motion", widget.get_name(), x, y,
          [t.name() for t in context.list_targets()], int(context.get_actions()))
    return False


def on_drop(widget, _context, x, y, _time):
    trace("drop", widget.get_name(), x, y)
    return False


area.connect("drag-data-received", on_received)
for widget in (area, view):
    widget.connect("drag-motion", on_motion)
    widget.connect("drag-drop", on_drop)
view.connect("drag-data-received",
             lambda _w, _c, _x, _y, d, _i, _t: trace("text received", d.get_data_type().name(),
                                                     d.get_text()))


def rectangle(widget):
    # Both halves are laid out in the toplevel's own window.
    _, x, y = Gtk.Widget.get_window(window).get_origin()
    allocation = widget.get_allocation()
    return [x + allocation.x, y + allocation.y, allocation.width, allocation.height]


def on_command(source, _condition):
    line = source.readline()
    if not line:
        Gtk.main_quit()
        return False
    command = line.strip()
    if command == "text":
        buffer = view.get_buffer()
        reply({"text": buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)})
    elif command == "geometry":
        reply({"area": rectangle(area), "view": rectangle(view)})
    elif command == "quit":
        Gtk.main_quit()
        return False
    return True


def on_mapped(_widget, _event):
    GLib.timeout_add(200, lambda: reply({"ready": True}) and False)
    return False


window.connect("map-event", on_mapped)
window.connect("destroy", Gtk.main_quit)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
window.show_all()
Gtk.main()
