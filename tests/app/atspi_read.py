#!/usr/bin/python3
"""Reads the windows of a running Parvello Converter through AT-SPI, as a
screen reader does (not through Qt's own objects), and prints each control
with its role and name, one a line: ROLE<TAB>NAME. Fails when a control a
person acts on has no name, or when a control the table needs is missing.

  atspi_read.py PROGRAM WINDOWS EXPECTED...   (each "ROLE<TAB>NAME" that must be there)"""
import sys
import time

import pyatspi

ACTED_ON = {"push button", "radio button", "text", "check box", "table", "progress bar",
            "menu item", "tree table", "entry"}


def find_apps(name, count, seconds=60):
    """The `count` running programs called `name`, once each shows a window."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [a for a in desktop if a is not None and a.name == name and a.childCount > 0]
        if len(apps) >= count:
            return apps
        time.sleep(0.2)
    return []


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    try:
        role, name = node.getRoleName(), node.name
        states = node.getState()
    except Exception:
        return out
    if not states.contains(pyatspi.STATE_SHOWING) and depth > 1:
        return out
    out.append((role, name, node))
    for child in node:
        if child is not None:
            walk(child, depth + 1, out)
    return out


def main():
    apps = find_apps(sys.argv[1], int(sys.argv[2]))
    if not apps:
        print("the windows are not on the accessibility bus", file=sys.stderr)
        return 1
    time.sleep(1)  # their layout settled
    rows = []
    for app in apps:
        walk(app, 0, rows)
    failures = 0
    for role, name, node in rows:
        value = ""
        if role == "progress bar":
            value = "\tvalue=%g" % node.queryValue().currentValue
        print(f"{role}\t{name}{value}")
        if role in ACTED_ON and not name:
            print(f"  unnamed {role}", file=sys.stderr)
            failures += 1
    seen = {f"{role}\t{name}" for role, name, _ in rows}
    for expected in sys.argv[3:]:
        if expected not in seen:
            print(f"missing: {expected!r}", file=sys.stderr)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
