#!/usr/bin/python3
"""A StatusNotifier tray host on the session bus, as a panel (xfce4-panel,
KDE's) is one: it owns org.kde.StatusNotifierWatcher, takes the items that
register and clicks them over D-Bus, the way such a panel passes on a click.

Commands, one a line; each answer is one line of JSON:
  items              -> {"items": ["<bus name><path>", ...]}
  activate X Y       -> {"called": true} once the first item's Activate(X, Y)
                        returned ({"error": "..."} when it failed)
  quit
"""

import json
import sys

from gi.repository import Gio, GLib

WATCHER = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" direction="in" name="service"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg type="s" direction="in" name="service"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = []  # (bus name, object path)


def answer(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def method_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        # An item names its object path (on the caller's connection) or a
        # bus name of its own (with the usual path).
        if service.startswith("/"):
            item = (sender, service)
        else:
            item = (service, "/StatusNotifierItem")
        if item not in items:
            items.append(item)
        connection.emit_signal(None, "/StatusNotifierWatcher",
                               "org.kde.StatusNotifierWatcher",
                               "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (item[0] + item[1],)))
    invocation.return_value(None)


def get_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", [name + path for name, path in items])
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    if name == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


node = Gio.DBusNodeInfo.new_for_xml(WATCHER)
bus.register_object("/StatusNotifierWatcher", node.interfaces[0], method_call, get_property,
                    None)
owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "RequestName", GLib.Variant("(su)", ("org.kde.StatusNotifierWatcher", 4)),
                      GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
loop = GLib.MainLoop()


def command(channel, condition):
    line = sys.stdin.readline()
    if not line or line.strip() == "quit":
        loop.quit()
        return False
    words = line.split()
    if words[0] == "items":
        answer({"items": [name + path for name, path in items]})
    elif words[0] == "activate":
        if not items:
            answer({"error": "no item has registered"})
            return True
        name, path = items[0]
        try:
            bus.call_sync(name, path, "org.kde.StatusNotifierItem", "Activate",
                          GLib.Variant("(ii)", (int(words[1]), int(words[2]))), None,
                          Gio.DBusCallFlags.NONE, 5000, None)
            answer({"called": True})
        except GLib.Error as error:
            answer({"error": error.message})
    else:
        answer({"error": "unknown command"})
    return True


GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, command)
# 1: the name is ours now.
answer({"ready": owned == 1})
loop.run()
