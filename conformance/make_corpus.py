#!/usr/bin/env python3
"""Writes the conformance corpus: archives/, trees/, expected/ and
manifest.txt (see docs/format.md, "Conformance corpus"). Deterministic:
`make_corpus.py --check` fails when the committed files differ from what it
makes."""
import os
import struct
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
MAX_NAME_LENGTH = 256 * 1024
LARGE = (1 << 32) + 3  # the data length of make_large.py's first record


def record(name, data):
    return struct.pack("<I", len(name)) + name + struct.pack("<Q", len(data)) + data


def archive(records, count=None):
    out = b"VARN" + struct.pack("<I", len(records) if count is None else count)
    return out + b"".join(record(n, d) for n, d in records)


def b(text):
    return text.encode("utf-8") if isinstance(text, str) else text


def escape(name):
    """A name as `varn list` prints it (see docs/format.md)."""
    out = []
    hides = lambda c: (c in (0x061C, 0x180E, 0xFEFF) or 0x200B <= c <= 0x200F or
                       0x2028 <= c <= 0x202E or 0x2060 <= c <= 0x206F or 0xFFF9 <= c <= 0xFFFB)
    for ch in name.decode("utf-8"):
        c = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch in "\n\t\r":
            out.append({"\n": "\\n", "\t": "\\t", "\r": "\\r"}[ch])
        elif c < 0x20 or c == 0x7F or 0x80 <= c < 0xA0:
            out.append("".join("\\x%02x" % x for x in ch.encode("utf-8")))
        elif hides(c):
            out.append("\\u{%04X}" % c)
        else:
            out.append(ch)
    return "".join(out)


NFC = unicodedata.normalize("NFC", "caf\u00e9.txt")
NFD = unicodedata.normalize("NFD", "caf\u00e9.txt")
WORKED = [(b"a.txt", b"abc"), (b"sub/b.bin", b"")]
DEEP = "/".join("d%02d" % i for i in range(40)) + "/leaf.txt"

# Reading cases: (case, records, archive bytes or None, list, extract under
# the POSIX rule, extract under the Windows rule, what it shows). An outcome
# is "ok" or CLASS@RECORD (record 0: the header).
reads = []


def read(case, records, listing, posix, windows, what, data=None, yields=None):
    reads.append((case, records, data if data is not None else archive(records), listing, posix,
                  windows, what, yields))


read("worked-example", WORKED, "ok", "ok", "ok", "the worked example: two records, 49 bytes")
read("single-file", [(b"report.pdf", b"%PDF-1.4\n")], "ok", "ok", "ok", "one record, a bare name")
read("empty-files", [(b"empty", b""), (b"sub/also-empty", b"")], "ok", "ok", "ok",
     "data lengths of 0")
read("count-zero", [], "ok", "ok", "ok", "a count of 0: an archive of no records")
read("count-zero-trailing", [], "ok", "ok", "ok", "a count of 0, then bytes that are no record",
     data=archive([]) + b"\x05\x00\x00\x00junk")
read("trailing-bytes", WORKED, "ok", "ok", "ok", "bytes after the last counted record are ignored",
     data=archive(WORKED) + b"VARN\x01\x00\x00\x00")
read("deep-name", [(b(DEEP), b"deep")], "ok", "ok", "ok", "forty folders deep")
read("nfc-nfd", [(b(NFD), b"decomposed"), (b(NFC), b"composed")], "ok", "ok", "ok",
     "one name in NFC and NFD: two names, stored as they are")
read("non-ascii", [(b("\u65e5\u672c/\u00e9t\u00e9.txt"), b"u"), (b("\u03a3\u0391\u03a3"), b"s")],
     "ok", "ok", "ok", "name lengths count UTF-8 bytes")
read("letter-case-pair", [(b"README", b"upper"), (b"readme", b"lower")], "ok", "ok", "conflict@2",
     "names one file where letter case is ignored")
read("duplicate-name", [(b"a.txt", b"first"), (b"a.txt", b"second")], "ok", "ok", "ok",
     "one name twice: the later record replaces the earlier")
read("two-spellings", [(b"a.txt", b"first"), (b"./a.txt", b"second")], "ok", "conflict@2",
     "conflict@2", "two names of one file")
read("separators", [(b"./c.txt", b"c"), (b"c//d.txt", b"d"), (b"docs/", b"x")], "ok", "ok", "ok",
     "empty and . components are skipped; a trailing / names a file")
read("backslash", [(b"a\\b.txt", b"b")], "ok", "ok", "ok",
     "a character under the POSIX rule, a separator under the Windows rule")
read("escapes", [(b"tab\there", b""), (b"bidi\xe2\x80\xaetxt.exe", b"")], "ok", "ok", "unsafe@1",
     "listed escaped; a control character is refused under the Windows rule")
read("long-name", [(b"/".join([b"n" * 250] * 4), b"x")], "ok", "ok", "ok",
     "a name of 1003 bytes in components of 250")
read("name-length-over-limit", [], "too-long@1", "too-long@1", "too-long@1",
     "a declared name length above 262144 is refused before it is read",
     data=b"VARN\x01\x00\x00\x00" + struct.pack("<I", MAX_NAME_LENGTH + 1) + b"abc")
read("name-length-at-limit-cut", [], "truncated@1", "truncated@1", "truncated@1",
     "262144 is allowed: the name is then cut short",
     data=b"VARN\x01\x00\x00\x00" + struct.pack("<I", MAX_NAME_LENGTH) + b"abc")
read("data-length-huge", [], "truncated@1", "truncated@1", "truncated@1",
     "a data length of 2^63 in a short file", data=archive([(b"a", b"")])[:-8] +
     struct.pack("<Q", 1 << 63))
read("count-larger", WORKED, "truncated@3", "truncated@3", "truncated@3",
     "a count of 5 over two records", data=archive(WORKED, count=5))
read("bad-magic", [], "magic@0", "magic@0", "magic@0", "another format's magic",
     data=b"PK\x03\x04\x01\x00\x00\x00")
read("lower-case-magic", [], "magic@0", "magic@0", "magic@0", "magic bytes are exact",
     data=b"varn\x00\x00\x00\x00")
for i, bad in enumerate([b"bad\xff", b"\xc0\xaf", b"\xed\xa0\x80", b"cut\xe6\x97"]):
    read("bad-utf8-%d" % i, [(b"ok", b"1")], "encoding@2", "encoding@2", "encoding@2",
         "a name that is not UTF-8 (%s)" % ["a stray byte", "an overlong /", "a surrogate",
                                            "a sequence cut short"][i],
         data=archive([(b"ok", b"1"), (bad, b"2")]), yields=1)
for i, bad in enumerate([b"../x.txt", b"a/../../x", b"/etc/x", b"\\x.txt", b"C:x.txt",
                         b"1:x", b"..\\x", b"a\x00b"]):
    read("unsafe-both-%d" % i, [(b"first.txt", b"1"), (bad, b"evil")], "ok", "unsafe@2",
         "unsafe@2", "refused under both rules: " + escape(bad))
for i, bad in enumerate([b"CON", b"nul.txt", b"dir/COM1.log", b"ab:c", b"why?", b"x<y",
                         b"name.", b"name ", b"ctl\x01"]):
    read("unsafe-windows-%d" % i, [(b"first.txt", b"1"), (bad, b"w")], "ok", "ok", "unsafe@2",
         "refused under the Windows rule only: " + escape(bad))
read("no-component", [(b"a", b"1"), (b"./.", b"x")], "ok", "target@2", "target@2",
     "a name of no component targets the folder itself")
read("empty-name", [(b"", b"x")], "ok", "target@1", "target@1", "an empty name")
read("file-then-folder", [(b"docs", b"1"), (b"docs/x.txt", b"2")], "ok", "target@2", "target@2",
     "a file where a later record needs a folder")
read("folder-then-file", [(b"d/x", b"1"), (b"d", b"2")], "ok", "target@2", "target@2",
     "a folder where a later record needs a file")

# Truncation of the worked example at every field boundary and inside every
# field: (end, the record at which a reader stops; 0 the header).
worked = archive(WORKED)
bounds = [(0, "magic@0"), (2, "magic@0"), (4, "truncated@0"), (6, "truncated@0")]
for start, sizes in ((8, (4, 5, 8, 3)), (28, (4, 9, 8, 0))):
    at, rec = start, 1 if start == 8 else 2
    for width in sizes:
        if at < len(worked):
            bounds.append((at, "truncated@%d" % rec))
        if width > 1:
            bounds.append((at + width // 2, "truncated@%d" % rec))
        at += width
for end, outcome in sorted(set(bounds)):
    read("cut-at-%02d" % end, WORKED[:1] if end >= 28 else [], outcome, outcome, outcome,
         "the worked example cut after %d bytes" % end, data=worked[:end])

# Writing cases: (case, files of the tree, outcome under the POSIX rule,
# outcome under the Windows rule). An outcome is "ok" (the archive in
# archives/ named CASE.RULE.varn) or "refuse:CLASS".
ORDER = [(b(n), b(n)) for n in ("sub.txt", "sub/b.bin", "9.txt", "10.txt", "c.txt", "B.txt",
                                "a.txt", "_b.txt")]
writes = [
    ("worked-example", WORKED, "ok", "ok"),
    ("empty-files", [(b"e", b""), (b"f/g", b"")], "ok", "ok"),
    ("order-components", ORDER, "ok", "ok"),
    ("order-equal-folded", [(b"readme", b"1"), (b"README", b"2"), (b"ReadMe", b"3")], "ok", "ok"),
    ("order-beyond-ascii", [(b(n), b"x") for n in ("\u00c4b.txt", "\u00e4a.txt", "\uff21",
                                                   "\U0001f600", "Zed", "\u00c9mile", "emile",
                                                   "\u0130a", "ib")], "ok", "ok"),
    ("order-sigma", [(b(n), b"s") for n in ("\u03a3\u0391\u03a3", "\u03c3\u03b1\u03c2",
                                            "\u03c3\u03b1\u03c3")], "ok", "ok"),
    ("nfc-nfd", [(b(NFC), b"composed"), (b(NFD), b"decomposed")], "ok", "ok"),
    ("deep-name", [(b(DEEP), b"deep"), (b"d00.txt", b"x")], "ok", "ok"),
    ("empty-folder", [], "refuse:empty", "refuse:empty"),
    ("not-utf8", [(b"ok", b"1"), (b"bad\xff", b"2")], "refuse:encoding", "refuse:encoding"),
    ("drive-name", [(b"C:x", b"1")], "refuse:unsafe", "refuse:unsafe"),
    ("backslash", [(b"a\\b.txt", b"1")], "ok", "refuse:unsafe"),
    ("device-name", [(b"sub/CON", b"1")], "ok", "refuse:unsafe"),
    ("colon", [(b"ab:c", b"1")], "ok", "refuse:unsafe"),
    ("trailing-dot", [(b"name.", b"1")], "ok", "refuse:unsafe"),
]


def sort_key(name, rule):
    """The writer's order (docs/format.md, "Order")."""
    def parts(n):
        return [p.encode("utf-8") for p in n.split("/")]
    exact = parts(name.decode("utf-8"))
    if rule == "posix":
        return (exact,)
    return (parts(fold(name.decode("utf-8"))), exact)


def fold(text):
    # Python's lower() is the Unicode default lower-case mapping, with the
    # Final_Sigma rule, as the Windows order needs.
    return text.lower()


def generate():
    files = {}
    manifest = ["# The conformance corpus; see docs/format.md, \"Conformance corpus\".",
                "# Made by make_corpus.py: edit that, not this.",
                "# read CASE LIST EXTRACT-POSIX EXTRACT-WINDOWS  # what it shows",
                "# write CASE POSIX WINDOWS  # tree in trees/CASE.varn",
                "# large CASE LIST  # made by make_large.py"]
    for case, records, data, listing, posix, windows, what, yields in reads:
        files["archives/%s.varn" % case] = data
        n = len(records) if yields is None else yields
        files["expected/%s.list" % case] = "".join(
            "%d\t%s\n" % (len(d), escape(nm)) for nm, d in records[:n]).encode("utf-8")
        manifest.append("read %s %s %s %s  # %s" % (case, listing, posix, windows, what))
    for case, tree, posix, windows in writes:
        files["trees/%s.varn" % case] = archive(tree)
        for rule, outcome in (("posix", posix), ("windows", windows)):
            if outcome == "ok":
                ordered = sorted(tree, key=lambda r: sort_key(r[0], rule))
                files["archives/%s.%s.varn" % (case, rule)] = archive(ordered)
        manifest.append("write %s %s %s" % (case, posix, windows))
    # Made at run time by make_large.py, as a sparse file.
    files["expected/large-record.list"] = b"%d\tlarge.bin\n3\tafter.txt\n" % LARGE
    manifest.append("large large-record ok  # a record of 4 GiB + 3 bytes, then one more")
    files["manifest.txt"] = ("\n".join(manifest) + "\n").encode("utf-8")
    return files


def main():
    check = sys.argv[1:] == ["--check"]
    stale = []
    for path, data in sorted(generate().items()):
        full = os.path.join(HERE, path)
        if check:
            try:
                with open(full, "rb") as f:
                    if f.read() == data:
                        continue
            except OSError:
                pass
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
    if stale:
        sys.exit("conformance corpus out of date (run conformance/make_corpus.py): " +
                 " ".join(stale))


if __name__ == "__main__":
    main()
