#!/usr/bin/python3
"""A real GTK 3 text entry for the keyboard tests.

Reads commands on stdin, one per line, and answers on stdout, one JSON line
each: "text" (the entry's text), "keys" (the presses of other keys than
modifiers it received, as "keyname modifiers"), "select" (selects the whole
text), "second" (the text of the second field, with --second-field), "copy {JSON}" (the window takes the
clipboard and serves the object's "text" under the text targets and each other
value under the target its key names, as a browser's or file manager's copy does), "lines" (with
--lines: the lines entered so far), "clear" (empties the fields and the lines, and puts the caret
in the first field), "quit" (the text, then exits). With --shift-insert-pastes,
Shift+Insert pastes the primary selection or the clipboard, as xterm does. With
--paste-through-own-connection, Ctrl+V reads the clipboard through a second
connection to the display; with --paste-after SECONDS, it (and Shift+Insert)
asks for the clipboard (or the selection) that late. With --hold-copies, Ctrl+C copies the
selection (as it was then) only at the command "release copies" (its answer: "released", how many
copies it made then), as a busy program copies late. Prints {"ready": true} once its window has
the keyboard focus, with the window's X11 id ("window").
"""
import argparse
import json
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, GdkX11, Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--class-name", default="tessarine-entry")
parser.add_argument("--text", default="")
parser.add_argument("--second-field", action="store_true",
                    help="a second entry below the first, as in a form; Tab moves to it")
parser.add_argument("--lines", action="store_true",
                    help="Return in the first field enters its line and empties it, as a "
                         "terminal's prompt runs a command")
parser.add_argument("--shift-insert-pastes", choices=("primary", "clipboard"),
                    help="Shift+Insert pastes that selection, as xterm does: the primary "
                         "selection, or the clipboard with its resource selectToClipboard on")
parser.add_argument("--paste-through-own-connection", action="store_true",
                    help="Ctrl+V pastes the clipboard read through a second connection to the "
                         "display, as office suites read it")
parser.add_argument("--paste-after", type=float, metavar="SECONDS",
                    help="Ctrl+V (and Shift+Insert) asks for the clipboard (the selection) that "
                         "many seconds late, as a program does whose keys a screen reader holds "
                         "up, or a busy one")
parser.add_argument("--hold-copies", action="store_true",
                    help="Ctrl+C copies the selection only at the command \"release copies\", "
                         "as a busy program copies seconds late")
args = parser.parse_args()

GLib.set_prgname(args.class_name)
window = Gtk.Window(title="entry " + args.class_name)
entry = Gtk.Entry()
entry.set_text(args.text)
second = Gtk.Entry()
if args.second_field:
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    box.pack_start(entry, False, False, 0)
    box.pack_start(second, False, False, 0)
    window.add(box)
else:
    window.add(entry)
window.set_default_size(300, 40)
keys = []
ready = False
copied = []
lines = []
own_connection = []
held_copies = []


def on_activate(_entry):
    lines.append(entry.get_text())
    entry.set_text("")


if args.lines:
    entry.connect("activate", on_activate)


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
    if (args.paste_through_own_connection or args.paste_after) \
            and event.keyval in (Gdk.KEY_v, Gdk.KEY_V) \
            and event.state & Gdk.ModifierType.CONTROL_MASK:
        if args.paste_after:
            GLib.timeout_add(int(args.paste_after * 1000), paste_clipboard)
        else:
            paste_clipboard()
        return True
    if args.hold_copies and event.keyval in (Gdk.KEY_c, Gdk.KEY_C) \
            and event.state & Gdk.ModifierType.CONTROL_MASK:
        # What was selected then: the selection may be gone by the time the
        # copy is made (another program's selection clears it).
        bounds = entry.get_selection_bounds()
        if bounds:
            held_copies.append(entry.get_chars(bounds[0], bounds[1]))
        return True
    if args.shift_insert_pastes and event.keyval in (Gdk.KEY_Insert, Gdk.KEY_KP_Insert) \
            and event.state & Gdk.ModifierType.SHIFT_MASK:
        selection = Gdk.SELECTION_PRIMARY if args.shift_insert_pastes == "primary" \
            else Gdk.SELECTION_CLIPBOARD
        if args.paste_after:
            GLib.timeout_add(int(args.paste_after * 1000), paste_selection, selection)
        else:
            paste_selection(selection)
        return True
    return False


def paste_selection(selection):
    Gtk.Clipboard.get(selection).request_text(paste_text)
    return False


def paste_clipboard():
    display = Gdk.Display.get_default()
    if args.paste_through_own_connection:
        if not own_connection:
            own_connection.append(Gdk.Display.open(display.get_name()))
        display = own_connection[0]
    Gtk.Clipboard.get_for_display(display, Gdk.SELECTION_CLIPBOARD).request_text(paste_text)
    return False


def paste_text(_clipboard, text):
    if text:
        position = entry.get_position()
        entry.insert_text(text, position)
        entry.set_position(position + len(text))


def on_focus(_widget, _event):
    global ready
    if not ready:
        ready = True
        entry.set_position(-1)
        reply({"ready": True, "window": window.get_window().get_xid()})
    return False


def on_selection_get(_widget, selection, info, _time):
    target, value = copied[info]
    if target == "text":
        selection.set_text(value, -1)
    else:
        selection.set(selection.get_target(), 8, value.encode("utf-8"))


def copy(value):
    """Takes the clipboard with the object's data: "text" under the text
    targets, any other key under the target of that name."""
    copied[:] = list(json.loads(value).items())
    clipboard = Gdk.SELECTION_CLIPBOARD
    Gtk.selection_clear_targets(window, clipboard)
    for info, (target, _value) in enumerate(copied):
        names = ("UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING") \
            if target == "text" else (target,)
        for name in names:
            Gtk.selection_add_target(window, clipboard, Gdk.Atom.intern(name, False), info)
    time = Gtk.get_current_event_time() or GdkX11.x11_get_server_time(window.get_window())
    return Gtk.selection_owner_set(window, clipboard, time)


def on_command(source, _condition):
    line = source.readline()
    command = line.strip()
    if not line or command == "quit":
        reply({"text": entry.get_text()})
        Gtk.main_quit()
        return False
    if command == "text":
        reply({"text": entry.get_text()})
    elif command == "second":
        reply({"text": second.get_text()})
    elif command == "select":
        entry.grab_focus()
        entry.select_region(0, -1)
        reply({"selected": entry.get_selection_bounds() != ()})
    elif command == "keys":
        reply({"keys": keys})
    elif command == "lines":
        reply({"lines": lines})
    elif command == "clear":
        entry.set_text("")
        second.set_text("")
        lines.clear()
        keys.clear()
        entry.grab_focus()
        reply({"cleared": True})
    elif command.startswith("copy "):
        reply({"copied": copy(command[len("copy "):])})
    elif command == "release copies":
        for text in held_copies:
            Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(text, -1)
        reply({"released": len(held_copies)})
        held_copies.clear()
    else:
        reply({"error": command})
    return True


window.connect("key-press-event", on_key)
window.connect("focus-in-event", on_focus)
window.connect("destroy", Gtk.main_quit)
window.connect("selection-get", on_selection_get)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
window.show_all()
window.present()
Gtk.main()
