#!/usr/bin/python3
"""Drives a conversion through AT-SPI alone, as a screen reader's user would:
types the source and the destination into their fields, presses Convert,
reads the progress bar's value as it moves and the question box that
announces the result (its text and buttons).

  atspi_convert.py SOURCE DEST_FOLDER"""
import sys
import time

import pyatspi


def find(node, role, name=None):
    for child in node:
        if child is None:
            continue
        if child.getRoleName() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def wait_for(get, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = get()
        if value is not None:
            return value
        time.sleep(0.05)
    return None


def main():
    source, dest = sys.argv[1:3]
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in desktop if a is not None
                                  and a.name == "parvello-converter" and a.childCount > 0
                                  and find(a, "push button", "Convert to VARN")), None))
    if app is None:
        print("the converter is not on the accessibility bus", file=sys.stderr)
        return 1
    time.sleep(1)
    find(app, "text", "File or folder to compress").queryEditableText().setTextContents(source)
    find(app, "text", "Output folder").queryEditableText().setTextContents(dest)
    bar = find(app, "progress bar", "Conversion progress")
    button = find(app, "push button", "Convert to VARN")
    button.queryAction().doAction(0)
    values = []

    def announced():
        values.append(bar.queryValue().currentValue)
        return find(app, "dialog") or find(app, "alert")

    box = wait_for(announced)
    if box is None:
        print("no result announced", file=sys.stderr)
        return 1
    # The bar is full before the result is announced: read once more, as a
    # screen reader reading the window then would.
    values.append(bar.queryValue().currentValue)
    texts = [n.name for n in [box] + [c for c in box] if n is not None]
    labels = []

    def gather(node):
        for c in node:
            if c is None:
                continue
            if c.getRoleName() in ("label", "push button"):
                labels.append(f"{c.getRoleName()}\t{c.name}")
            gather(c)

    gather(box)
    print(f"{box.getRoleName()}\t{box.name}")
    for line in labels:
        print(line)
    print("progress values seen: " + " ".join("%g" % v for v in sorted(set(values))))
    failures = 0
    if not any(line.startswith("label\tArchive created:") for line in labels):
        print("the result's text is not readable", file=sys.stderr)
        failures += 1
    if "push button\tShow in folder" not in labels:
        print("the box's buttons are not readable", file=sys.stderr)
        failures += 1
    if max(values) < bar.queryValue().maximumValue:
        print("the progress bar never told its end", file=sys.stderr)
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
