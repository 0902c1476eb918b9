#!/usr/bin/python3
"""Works a running program's widgets by their accessible role and name.

    accessible_driver.py PID dump
    accessible_driver.py PID press ROLE NAME        the widget's first action
    accessible_driver.py PID state ROLE NAME        "checked" or "unchecked"
    accessible_driver.py PID text ROLE NAME         the widget's text
    accessible_driver.py PID click ROLE NAME        a pointer click at its middle
    accessible_driver.py PID clickbox ROLE NAME     a click on a table cell's check box
    accessible_driver.py PID next ROLE NAME         the name of the widget after it
    accessible_driver.py PID clicknext ROLE NAME    a click on the widget after it
    accessible_driver.py PID clickprevious ROLE NAME
                                                    a click on the widget before it
    accessible_driver.py PID select ROLE NAME       selects a page tab / list item
    accessible_driver.py PID siblings ROLE NAME     the names of the widget's parent's
                                                    children, one a line, in order
    accessible_driver.py PID act ROLE NAME ACTION   the widget's action of that name
                                                    ("Press", "ShowMenu")
    accessible_driver.py PID attributes ROLE NAME OFFSET
                                                    the text attributes of the widget's
                                                    character at OFFSET that differ from
                                                    its defaults, "KEY:VALUE" a line
    accessible_driver.py PID describe ROLE NAME     the widget's role, name, states,
                                                    actions and description on one line
    accessible_driver.py PID menus                  the items of the showing menus:
                                                    a "menu NAME" line for each menu, then
                                                    one described line for each item
    accessible_driver.py PID children ROLE NAME [N] its showing children (of the first N),
                                                    described
    accessible_driver.py PID focus KEY...           presses the keys in turn (xdotool) and
                                                    prints what the program said took the
                                                    focus, "role | name" a line
    accessible_driver.py PID combos                 each showing pop-up (combo box): the names
                                                    of what labels it and the text it shows,
                                                    "LABEL / LABEL | TEXT" a line
    accessible_driver.py PID walk [--names] KEY...  presses the keys in turn and prints, for
                                                    each, a "key KEY" line, then what the
                                                    program told meanwhile ("focus | role |
                                                    name" as an object took the focus, "notice
                                                    | text" as a notification appeared, "value
                                                    | name | text" as a pop-up showed a new
                                                    text, "checked | role | name | 1 or 0" as
                                                    an object was ticked or cleared), then
                                                    each object focused once the key is
                                                    handled ("focused | role | name"); with
                                                    --names, then each showing control (field,
                                                    list, table, button...) a screen reader
                                                    can't name ("nameless | role
                                                    | parent role | parent name")

ROLE is an AT-SPI role name ("push button", "check box", "page tab", "label",
"table cell", "combo box", "menu item", "radio button", "list item"); NAME is
matched exactly, or as a prefix when it ends with "*". Exit 0 on success, 2
when no such widget is showing.

The walk does not go below a widget that is not showing: nothing inside it
shows either; nor into a list of more than 200 items unless it looks for a
list item or a heading.
"""

import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


# A list longer than this (the emoji grid's thousands of emoji) is entered
# only by a search for its items: reading each would take many seconds.
LONG_LIST = 200


def walk(node, depth=0, into_long_lists=False):
    yield node, depth
    if depth > 0 and not showing(node):
        return
    try:
        count = node.get_child_count()
        if count > LONG_LIST and not into_long_lists and node.get_role_name() == "list":
            return
    except gi.repository.GLib.Error:
        return
    for index in range(count):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from walk(child, depth + 1, into_long_lists)


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except gi.repository.GLib.Error:
        return False


def matches(node, role, name):
    try:
        if node.get_role_name() != role:
            return False
        actual = node.get_name() or ""
    except gi.repository.GLib.Error:
        return False
    if name.endswith("*"):
        return actual.startswith(name[:-1])
    return actual == name


STATES = [
    ("focused", Atspi.StateType.FOCUSED),
    ("selected", Atspi.StateType.SELECTED),
    ("checked", Atspi.StateType.CHECKED),
    ("expandable", Atspi.StateType.EXPANDABLE),
    ("expanded", Atspi.StateType.EXPANDED),
]


def action_names(node):
    try:
        action = node.get_action_iface()
        if action is None:
            return []
        return [action.get_action_name(i) for i in range(action.get_n_actions())]
    except gi.repository.GLib.Error:
        return []


def describe(node):
    """role | name | states | actions | description"""
    try:
        states = node.get_state_set()
        names = [word for word, state in STATES if states.contains(state)]
        if not states.contains(Atspi.StateType.ENABLED):
            names.append("disabled")
        return "%s | %s | %s | %s | %s" % (node.get_role_name(), node.get_name(), " ".join(names),
                                          " ".join(action_names(node)),
                                          node.get_description() or "")
    except gi.repository.GLib.Error:
        return "gone"


def find(app, role, name):
    for node, _ in walk(app, into_long_lists=role in ("list item", "heading")):
        if matches(node, role, name) and showing(node):
            return node
    return None


def focus_while_pressing(pid, keys):
    """What the program reports as focused while the keys are pressed."""
    seen = []

    def on_focus(event):
        try:
            source = event.source
            if event.detail1 == 1 and source.get_process_id() == pid:
                seen.append("%s | %s" % (source.get_role_name(), source.get_name()))
        except gi.repository.GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    loop = GLib.MainLoop()
    pending = list(keys)

    # The program learns of the listener first; then a key every 0.7 s.
    def step():
        if not pending:
            loop.quit()
            return False
        subprocess.run(["xdotool", "key", pending.pop(0)], check=True)
        return True

    GLib.timeout_add(700, step)
    loop.run()
    listener.deregister("object:state-changed:focused")
    for line in seen:
        print(line)
    return 0


def focused_objects(pid):
    """The showing objects of the program whose state says they are focused."""
    app = application(pid)
    if app is None:
        return []
    found = []
    for node, _ in walk(app):
        try:
            states = node.get_state_set()
            if states.contains(Atspi.StateType.FOCUSED) and showing(node):
                found.append("%s | %s" % (node.get_role_name(), node.get_name()))
        except gi.repository.GLib.Error:
            pass
    return found


# Controls a screen reader names by their name (a pop-up's name is its
# current text: it is named by the label that labels it).
NAMED_ROLES = {"text", "password text", "entry", "slider", "spin button", "table", "tree",
               "tree table", "list", "push button", "toggle button", "check box", "radio button"}


def nameless_controls(pid):
    """The showing controls of the program a screen reader can't name, and
    anything of a role it doesn't know."""
    app = application(pid)
    if app is None:
        return []
    found = []
    for node, _ in walk(app):
        try:
            if not showing(node):
                continue
            role = node.get_role_name()
            if role == "unknown":
                missing = True
            elif role in NAMED_ROLES:
                missing = not node.get_name()
            elif role == "combo box":
                relations = [relation.get_relation_type() for relation in node.get_relation_set()]
                missing = not node.get_name() and Atspi.RelationType.LABELLED_BY not in relations
            else:
                continue
            if missing:
                parent = node.get_parent()
                found.append("%s | %s | %s" % (role, parent.get_role_name(), parent.get_name()))
        except gi.repository.GLib.Error:
            pass
    return found


def deliver_waiting_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def walk_keys(pid, keys, names=False):
    """Each key pressed in turn, with what the program told meanwhile and
    what is focused once the key is handled."""
    told = []

    def on_event(event):
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            if event.detail1 != 1 and not event.type.endswith(":checked") \
               and not event.type.startswith("object:text-changed"):
                return
            role = source.get_role_name()
            if event.type.endswith(":focused"):
                told.append("focus | %s | %s" % (role, source.get_name()))
            elif event.type.endswith(":checked"):
                told.append("checked | %s | %s | %d" % (role, source.get_name(), event.detail1))
            elif event.type.startswith("object:text-changed:insert"):
                if role == "combo box":
                    told.append("value | %s | %s" % (source.get_name(), event.any_data))
            elif role == "notification":
                told.append("notice | %s" % source.get_name())
        except gi.repository.GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:focused")
    listener.register("object:state-changed:showing")
    listener.register("object:state-changed:checked")
    listener.register("object:text-changed:insert")
    loop = GLib.MainLoop()
    pending = list(keys)
    lines = []

    # The program learns of the listener first; then a key every 1.2 s (a
    # notice waits for typing to pause).
    def step():
        if lines or told:
            # Events that came while the program was asked what is focused
            # wait in the queue until they are handled: they belong to this
            # key, not to the next one.
            deliver_waiting_events()
            focused = focused_objects(pid)
            nameless = nameless_controls(pid) if names else []
            deliver_waiting_events()
            lines.extend(told)
            told.clear()
            lines.extend("focused | " + line for line in focused)
            lines.extend("nameless | " + line for line in nameless)
        if not pending:
            loop.quit()
            return False
        key = pending.pop(0)
        lines.append("key " + key)
        subprocess.run(["xdotool", "key", key], check=True)
        return True

    GLib.timeout_add(1200, step)
    loop.run()
    listener.deregister("object:state-changed:focused")
    listener.deregister("object:state-changed:showing")
    listener.deregister("object:state-changed:checked")
    listener.deregister("object:text-changed:insert")
    for line in lines:
        print(line)
    return 0


def main():
    pid = int(sys.argv[1])
    command = sys.argv[2]
    if command == "focus":
        return focus_while_pressing(pid, sys.argv[3:])
    if command == "walk":
        names = sys.argv[3:4] == ["--names"]
        return walk_keys(pid, sys.argv[4:] if names else sys.argv[3:], names)
    app = application(pid)
    if app is None:
        print("no accessible application with that process", file=sys.stderr)
        return 2
    if command == "menus":
        for node, _ in walk(app):
            try:
                if node.get_role_name() != "popup menu" or not showing(node):
                    continue
                print("menu %s" % node.get_name())
                for index in range(node.get_child_count()):
                    child = node.get_child_at_index(index)
                    if child is not None:
                        print(describe(child))
            except gi.repository.GLib.Error:
                pass
        return 0
    if command == "combos":
        for node, _ in walk(app):
            try:
                if node.get_role_name() != "combo box" or not showing(node):
                    continue
                labels = []
                for relation in node.get_relation_set():
                    if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                        labels += [relation.get_target(i).get_name()
                                   for i in range(relation.get_n_targets())]
                label = " / ".join(labels)
                text = node.get_text_iface()
                shown = text.get_text(0, text.get_character_count()) if text else ""
                print("%s | %s" % (label, shown))
            except gi.repository.GLib.Error:
                pass
        return 0
    if command == "dump":
        for node, depth in walk(app):
            try:
                print("%s%s | %s%s" % ("  " * depth, node.get_role_name(), node.get_name(),
                                       "" if showing(node) else " (hidden)"))
            except gi.repository.GLib.Error:
                pass
        return 0
    role, name = sys.argv[3], sys.argv[4]
    node = find(app, role, name)
    if node is None:
        print("no showing %s named %r" % (role, name), file=sys.stderr)
        return 2
    if command == "press":
        action = node.get_action()
        if action is None or action.get_n_actions() == 0:
            return 2
        return 0 if action.do_action(0) else 1
    if command == "act":
        names = action_names(node)
        if sys.argv[5] not in names:
            print("no action %r among %r" % (sys.argv[5], names), file=sys.stderr)
            return 2
        return 0 if node.get_action_iface().do_action(names.index(sys.argv[5])) else 1
    if command == "describe":
        print(describe(node))
        return 0
    if command == "attributes":
        text = node.get_text_iface()
        if text is None:
            return 2
        attributes = text.get_attribute_run(int(sys.argv[5]), False)[0]
        for key in sorted(attributes):
            print("%s:%s" % (key, attributes[key]))
        return 0
    if command == "children":
        limit = int(sys.argv[5]) if len(sys.argv) > 5 else node.get_child_count()
        for index in range(min(limit, node.get_child_count())):
            child = node.get_child_at_index(index)
            if child is not None and showing(child):
                print(describe(child))
        return 0
    if command == "state":
        checked = node.get_state_set().contains(Atspi.StateType.CHECKED)
        print("checked" if checked else "unchecked")
        return 0
    if command == "text":
        text = node.get_text_iface()
        if text is not None:
            print(text.get_text(0, text.get_character_count()))
        else:
            print(node.get_name())
        return 0
    if command == "click":
        extents = node.get_extents(Atspi.CoordType.SCREEN)
        x = extents.x + extents.width // 2
        y = extents.y + extents.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        return 0
    if command == "clickbox":
        # The box is drawn at the cell's left, before the icon and the text.
        extents = node.get_extents(Atspi.CoordType.SCREEN)
        x = extents.x + 12
        y = extents.y + extents.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        return 0
    if command in ("next", "clicknext", "clickprevious"):
        parent = node.get_parent()
        step = -1 if command == "clickprevious" else 1
        index = node.get_index_in_parent() + step
        following = parent.get_child_at_index(index) if index >= 0 else None
        if following is None:
            return 2
        if command == "next":
            print(following.get_name())
            return 0
        node = following
        command = "click"
    if command == "click":
        extents = node.get_extents(Atspi.CoordType.SCREEN)
        x = extents.x + extents.width // 2
        y = extents.y + extents.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        return 0
    if command == "siblings":
        parent = node.get_parent()
        if parent is None:
            return 2
        for index in range(parent.get_child_count()):
            child = parent.get_child_at_index(index)
            try:
                print(child.get_name() if child is not None else "")
            except gi.repository.GLib.Error:
                print("")
        return 0
    if command == "select":
        parent = node.get_parent()
        selection = parent.get_selection_iface() if parent is not None else None
        if selection is None:
            return 1
        return 0 if selection.select_child(node.get_index_in_parent()) else 1
    print("unknown command " + command, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
