#!/usr/bin/python3
"""A real GTK 3 text entry for the keyboard tests.

Reads commands on stdin, one per line, and answers on stdout, one JSON line
each: "text" (the entry's text), "keys" (the presses of other keys than
modifiers it received, as "keyname modifiers"), "quit" (the text, then exits). Prints {"ready": true}
once its window has the keyboard focus.
"""
import argparse
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--class-name", default="tessarine-entry")
parser.add_argument("--text", default="")
args = parser.parse_args()

GLib.set_prgname(args.class_name)
window = Gtk.Window(title="entry " + args.class_name)
entry = Gtk.Entry()
entry.set_text(args.text)
window.add(entry)
window.set_default_size(300, 40)
keys = []
ready = False


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def on_key(_widget, event):
    if 0xffe1 <= event.keyval <= 0xffee or 0xfe01 <= event.keyval <= 0xfe0f:
        return False  # Shift, Control, Alt, Super, AltGr themselves
    names = []
    for mask, name in ((Gdk.ModifierType.CONTROL_MASK, "ctrl"),
                       (Gdk.ModifierType.SHIFT_MASK, "shift"),
                       (Gdk.ModifierType.MOD1_MASK, "alt"),
                       (Gdk.ModifierType.MOD4_MASK, "super")):
        if event.state & mask:
            names.append(name)
    keys.append(Gdk.keyval_name(Gdk.keyval_to_lower(event.keyval)) + " " + "+".join(names))
    return False


def on_focus(_widget, _event):
    global ready
    if not ready:
        ready = True
        entry.set_position(-1)
        reply({"ready": True})
    return False


def on_command(source, _condition):
    line = source.readline()
    command = line.strip()
    if not line or command == "quit":
        reply({"text": entry.get_text()})
        Gtk.main_quit()
        return False
    if command == "text":
        reply({"text": entry.get_text()})
    elif command == "keys":
        reply({"keys": keys})
    else:
        reply({"error": command})
    return True


window.connect("key-press-event", on_key)
window.connect("focus-in-event", on_focus)
window.connect("destroy", Gtk.main_quit)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
window.show_all()
window.present()
Gtk.main()
