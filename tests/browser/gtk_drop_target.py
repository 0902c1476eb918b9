#!/usr/bin/python3
"""A real GTK 3 window that takes dropped files, for the drag tests.

Prints {"ready": true} once its window is shown, then one JSON line per drop:
"uris" (the dropped addresses) and, for the first dropped file, "png" (true
when it starts with the PNG signature), "width" and "height" (its picture's
size; 0 when it does not load). Exits when stdin closes or reads "quit".
"""
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkPixbuf", "2.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, GdkPixbuf, Gtk  # noqa: E402

GLib.set_prgname("tessarine-drop-target")
window = Gtk.Window(title="drop target")
area = Gtk.Label(label="Drop here")
window.add(area)
window.set_default_size(400, 300)


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def on_drop(_widget, context, _x, _y, data, _info, time):
    uris = list(data.get_uris() or [])
    answer = {"uris": uris, "png": False, "width": 0, "height": 0}
    if uris:
        try:
            path = GLib.filename_from_uri(uris[0])[0]
            with open(path, "rb") as dropped:
                answer["png"] = dropped.read(8) == b"\x89PNG\r\n\x1a\n"
            picture = GdkPixbuf.Pixbuf.new_from_file(path)
            answer["width"] = picture.get_width()
            answer["height"] = picture.get_height()
        except (GLib.Error, OSError) as error:
            answer["error"] = str(error)
    Gtk.drag_finish(context, bool(uris), False, time)
    reply(answer)


def on_map(_widget, _event):
    reply({"ready": True})
    return False


def on_command(source, _condition):
    line = source.readline()
    if not line or line.strip() == "quit":
        Gtk.main_quit()
        return False
    return True


area.drag_dest_set(Gtk.DestDefaults.MOTION | Gtk.DestDefaults.HIGHLIGHT | Gtk.DestDefaults.DROP,
                   [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY)
area.connect("drag-data-received", on_drop)
window.connect("map-event", on_map)
window.connect("destroy", Gtk.main_quit)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
window.show_all()
Gtk.main()
