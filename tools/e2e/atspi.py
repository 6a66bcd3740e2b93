#!/usr/bin/python3
# Reads the wizard's accessibility tree over AT-SPI, as a screen reader does.
#
#   atspi.py focus          the focused object: "<role>\t<name>"
#   atspi.py objects        every showing object with a name: "<role>\t<name>", one a line
#   atspi.py describe ROLE  "<name>\t<description>" of every showing object of that role
#
# The program is found by its application name (Orvisto). Needs the session's accessibility bus
# (session_accessibility in session.sh) and python3-pyatspi. Exits 1 when the program is not
# on the bus (yet) or nothing matches.
import sys

import pyatspi

APPLICATION = "Orvisto"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == APPLICATION:
            return app
    return None


# The showing part of the tree: the wizard keeps the pages it has left as hidden children,
# and a hidden object's children are not looked at (each look is a call over the bus).
def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        if depth > 0 and not showing(node):
            return
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def main(arguments):
    app = application()
    if app is None:
        return 1
    command = arguments[0] if arguments else "focus"
    lines = []
    for node in walk(app):
        try:
            role = node.getRoleName()
            name = node.name or ""
            if command == "focus":
                if node.getState().contains(pyatspi.STATE_FOCUSED) and showing(node):
                    lines.append(f"{role}\t{name}")
            elif command == "objects":
                if name and showing(node):
                    lines.append(f"{role}\t{name}")
            elif command == "describe":
                if role == arguments[1] and showing(node):
                    lines.append(f"{name}\t{node.description or ''}")
        except Exception:
            continue
    if not lines:
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
