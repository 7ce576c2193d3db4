#!/usr/bin/env python3
"""Writes a pseudo-language from a Qt Linguist source: every text accented,
lengthened by 40 % and put in brackets, so that a test sees at once a text
that went untranslated (no brackets) or that its widget clips.

  pseudo_translation.py IN.ts OUT.ts LANGUAGE [--rtl]

LANGUAGE names the locale the translation claims (its direction and
numbers); --rtl also puts each text in right-to-left marks."""
import re
import sys
import xml.etree.ElementTree as ET

ACCENTED = str.maketrans(
    "AaCcEeIiNnOoSsUuYyZz",
    "ÅåÇçÉéÎîÑñÖöŠšÜüÝýŽž")
# Placeholders, Alt+letter marks and line breaks pass through as they are.
KEEP = re.compile(r"(%L?n|%\d+|&&|&.|\n|…|•|→)")


def pseudo(text, rtl):
    parts = KEEP.split(text)
    out = "".join(p if i % 2 else p.translate(ACCENTED) for i, p in enumerate(parts))
    letters = sum(1 for c in text if c.isalpha())
    pad = "~" * max(1, (letters * 4 + 9) // 10)
    body = out + pad
    if rtl:
        body = "\u202b" + body + "\u202c"
    return "[" + body + "]"


def main():
    source, target, language = sys.argv[1:4]
    rtl = "--rtl" in sys.argv[4:]
    tree = ET.parse(source)
    root = tree.getroot()
    root.set("language", language)
    for message in root.iter("message"):
        text = message.find("source").text or ""
        translation = message.find("translation")
        translation.attrib.pop("type", None)
        forms = translation.findall("numerusform")
        if message.get("numerus") == "yes":
            for form in forms or [ET.SubElement(translation, "numerusform")]:
                form.text = pseudo(text, rtl)
        else:
            translation.text = pseudo(text, rtl)
    tree.write(target, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
