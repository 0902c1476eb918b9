#!/usr/bin/python3
"""A document window that copies and pastes the way LibreOffice does on X11.

A copy offers LibreOffice's formats (its document as embedded source, RTF,
HTML, UTF-16 and UTF-8 text, a link) and, beside them, the target
"application/x-libreoffice-internal-id-<pid>" that names this process. A
paste (Ctrl+V) first asks the clipboard for its targets: when that target
with this process's id is among them, the copy is taken to be this
program's own and its newest copy is inserted from memory, as LibreOffice
does; otherwise the clipboard's text is inserted.

Reads commands on stdin, one per line, and answers on stdout, one JSON line
each: "text" (the document's text), "copy TEXT" (copies TEXT; answers
{"copied": true} once it owns the clipboard), "pastes" (one entry per paste:
its "source", "own" or "clipboard", and the targets the clipboard offered),
"quit". Prints {"ready": true, "window": id} once its window has the
keyboard focus.
"""
import json
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gdk, GdkX11, Gtk  # noqa: E402

MARKER = "application/x-libreoffice-internal-id-%d" % os.getpid()
EMBEDDED = 'application/x-openoffice-embed-source-xml;windows_formatname="Star Embed Source (XML)"'
LINK = 'application/x-openoffice-link;windows_formatname="Link"'

GLib.set_prgname("office-document")
window = Gtk.Window(title="office document")
entry = Gtk.Entry()
window.add(entry)
window.set_default_size(300, 40)
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
ready = False
own_copies = []
pastes = []
offered = []


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def formats(text):
    """Every target of one copy and its bytes, in LibreOffice's order."""
    rtf = "{\\rtf1\\ansi " + text + "\\par}"
    html = "<p>" + text + "</p>"
    return [
        (EMBEDDED, b"PK\x03\x04 an embedded document: " + text.encode("utf-8")),
        ("text/rtf", rtf.encode("utf-8")),
        ("text/richtext", rtf.encode("utf-8")),
        ("text/html", html.encode("utf-8")),
        ("text/plain;charset=utf-16", text.encode("utf-16-le")),
        (LINK, b"soffice\x00Untitled 1\x00__DdeLink__0\x00\x00"),
        ("text/plain;charset=utf-8", text.encode("utf-8")),
        ("UTF8_STRING", text.encode("utf-8")),
        ("STRING", text.encode("latin-1", "replace")),
        # LibreOffice serves its default format under this target too.
        (MARKER, b"PK\x03\x04 an embedded document: " + text.encode("utf-8")),
    ]


def on_selection_get(_widget, selection, info, _time):
    target, data = offered[info]
    selection.set(selection.get_target(), 8, data)


def copy(text):
    own_copies.append(text)
    offered[:] = formats(text)
    Gtk.selection_clear_targets(window, Gdk.SELECTION_CLIPBOARD)
    for info, (target, _data) in enumerate(offered):
        Gtk.selection_add_target(window, Gdk.SELECTION_CLIPBOARD,
                                 Gdk.Atom.intern(target, False), info)
    time = Gtk.get_current_event_time() or GdkX11.x11_get_server_time(window.get_window())
    return Gtk.selection_owner_set(window, Gdk.SELECTION_CLIPBOARD, time)


def insert(text):
    position = entry.get_position()
    entry.insert_text(text, position)
    entry.set_position(position + len(text))


def paste():
    def on_targets(_clipboard, atoms, _count=None):
        names = [atom.name() for atom in (atoms or [])]
        if MARKER in names and own_copies:
            pastes.append({"source": "own", "targets": names})
            insert(own_copies[-1])
            return

        def on_text(_clipboard, text):
            pastes.append({"source": "clipboard", "targets": names})
            insert(text or "")

        clipboard.request_text(on_text)

    clipboard.request_targets(on_targets)


def on_key(_widget, event):
    if event.state & Gdk.ModifierType.CONTROL_MASK and Gdk.keyval_to_lower(event.keyval) == Gdk.KEY_v:
        paste()
        return True
    return False


def on_focus(_widget, _event):
    global ready
    if not ready:
        ready = True
        reply({"ready": True, "window": window.get_window().get_xid()})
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
    elif command == "pastes":
        reply({"pastes": pastes})
    elif command.startswith("copy "):
        reply({"copied": copy(command[len("copy "):])})
    else:
        reply({"error": command})
    return True


entry.connect("key-press-event", on_key)
window.connect("focus-in-event", on_focus)
window.connect("destroy", Gtk.main_quit)
window.connect("selection-get", on_selection_get)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
window.show_all()
window.present()
Gtk.main()
