#!/usr/bin/python3
"""A real GTK 3 drop target for the clip manager's drag tests.

Its window takes drops of a URL list, plain text, RTF or a PNG picture and
answers on stdout, one JSON line each: {"ready": true, "x": .., "y": ..,
"width": .., "height": ..} once shown, then for every drop
{"target": <the type it took>, "text": <the data as text>, "size": <bytes>}.
"""
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

TARGETS = ["text/uri-list", "text/rtf", "text/plain;charset=utf-8", "UTF8_STRING", "image/png"]

GLib.set_prgname("tessarine-drop-target")
window = Gtk.Window(title="drop target")
area = Gtk.EventBox()
label = Gtk.Label(label="Drop here")
area.add(label)
window.add(area)
window.set_default_size(300, 200)
window.move(650, 50)
entries = [Gtk.TargetEntry.new(name, Gtk.TargetFlags.OTHER_APP, i) for i, name in enumerate(TARGETS)]
area.drag_dest_set(Gtk.DestDefaults.ALL, entries, Gdk.DragAction.COPY | Gdk.DragAction.MOVE)


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def on_received(_widget, _context, _x, _y, data, info, _time):
    raw = data.get_data() or b""
    reply({"target": TARGETS[info], "text": raw.decode("utf-8", "replace"), "size": len(raw)})


def on_map(_widget, _event):
    def report():
        x, y = window.get_position()
        width, height = window.get_size()
        reply({"ready": True, "x": x, "y": y, "width": width, "height": height})
        return False
    GLib.timeout_add(300, report)
    return False


area.connect("drag-data-received", on_received)
window.connect("map-event", on_map)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
