#!/usr/bin/env python3
"""Writes src/varn/format/case_table.inc, the data behind varn::fold_case: the
Unicode default full lower-case mapping and the Cased and Case_Ignorable
properties that its Final_Sigma rule needs, and the data behind
varn::windows_upcase: the upper-case table by which Windows compares file
names, one UTF-16 unit at a time, from the Unicode Character Database that
Debian's unicode-data package installs.

    scripts/gen_case_table.py            # regenerate the file
    scripts/gen_case_table.py --check    # fail if the file is out of date

Options: --ucd DIR (default /usr/share/unicode), --out FILE.
The output is byte-for-byte reproducible. Uses the standard library only."""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "src", "varn", "format", "case_table.inc"))
DEFAULT_UCD = "/usr/share/unicode"

CAPITAL_SIGMA = 0x03A3


def data_lines(path):
    """Yields the fields of each data line of a UCD file, comments removed."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def file_version(path):
    """The version in a UCD file's first line, as in "# SpecialCasing-15.0.0.txt"."""
    with open(path, encoding="utf-8") as f:
        first = f.readline()
    m = re.match(r"#\s*\S+-(\d+\.\d+\.\d+)\.txt", first)
    if not m:
        sys.exit(f"{path}: no version in the first line: {first.strip()!r}")
    return m.group(1)


def code_points(text):
    return [int(x, 16) for x in text.split()]


def read_lower(ucd):
    """The full lower-case mapping: code point -> tuple of code points, only
    where it differs from the code point itself."""
    lower = {}
    for f in data_lines(os.path.join(ucd, "UnicodeData.txt")):
        if f[13]:
            lower[int(f[0], 16)] = (int(f[13], 16),)
    conditional = set()
    for f in data_lines(os.path.join(ucd, "SpecialCasing.txt")):
        # code; lower; title; upper; (condition_list;)
        cp = int(f[0], 16)
        conditions = f[4] if len(f) > 4 else ""
        if conditions:
            conditional.add((cp, conditions))
            continue
        mapped = tuple(code_points(f[1]))
        if mapped == (cp,):
            lower.pop(cp, None)
        else:
            lower[cp] = mapped
    # Language-specific entries (tr, az, lt) do not belong to the default
    # mapping; of the others only Final_Sigma is expected, and it is coded in
    # fold_case. Stop on anything new rather than drop it silently.
    language_free = {
        (cp, c) for cp, c in conditional if not re.match(r"[a-z]{2,3}\b", c)
    }
    if language_free != {(CAPITAL_SIGMA, "Final_Sigma")}:
        sys.exit(f"unexpected conditional mappings: {sorted(language_free)}")
    return lower


def read_upcase(ucd):
    """The upper-case table of Windows file names: each UTF-16 code unit to
    its simple upper-case mapping, where that mapping is one unit and maps
    back to it by the simple lower-case mapping. Windows keeps only these
    round trips: a letter that has no upper-case form of its own (dotless i,
    long s, final sigma, micro sign, the titlecase digraphs, the Greek
    symbol forms) stays as it is. Only where the result differs."""
    upper, lower = {}, {}
    for f in data_lines(os.path.join(ucd, "UnicodeData.txt")):
        cp = int(f[0], 16)
        if f[12]:
            upper[cp] = int(f[12], 16)
        if f[13]:
            lower[cp] = int(f[13], 16)
    return {
        cp: up
        for cp, up in upper.items()
        if cp <= 0xFFFF and up <= 0xFFFF and up != cp and lower.get(up) == cp
    }


def read_property_ranges(ucd, name):
    """The code points of a DerivedCoreProperties property, as a set."""
    points = set()
    for f in data_lines(os.path.join(ucd, "DerivedCoreProperties.txt")):
        if len(f) >= 2 and f[1] == name:
            first, _, last = f[0].partition("..")
            points.update(range(int(first, 16), int(last or first, 16) + 1))
    if not points:
        sys.exit(f"DerivedCoreProperties.txt: no {name} property")
    return points


def simple_runs(single):
    """Groups one-to-one mappings into runs (first, last, step, delta): every
    step-th code point from first to last maps to itself plus delta, and the
    code points skipped in a run of step 2 map to themselves. Runs do not
    overlap."""
    cps = sorted(single)
    runs = []
    i = 0
    while i < len(cps):
        first = cps[i]
        delta = single[first] - first
        step = 1
        if i + 1 < len(cps):
            nxt = cps[i + 1]
            if nxt == first + 2 and single[nxt] - nxt == delta:
                step = 2
        last = first
        j = i + 1
        while j < len(cps) and cps[j] == last + step and single[cps[j]] - cps[j] == delta:
            last = cps[j]
            j += 1
        runs.append((first, last, step, delta))
        i = j
    return runs


def property_ranges(cased, ignorable):
    """Sorted, non-overlapping ranges (first, last, kind) of the code points
    that are case-ignorable (kind 1) or cased and not case-ignorable (kind 2).
    A code point that is both is taken as case-ignorable, as ICU does."""
    kind = {cp: 2 for cp in cased}
    kind.update({cp: 1 for cp in ignorable})
    ranges = []
    for cp in sorted(kind):
        k = kind[cp]
        if ranges and ranges[-1][1] == cp - 1 and ranges[-1][2] == k:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp, k])
    return [tuple(r) for r in ranges]


def rows(items, per_line):
    out = []
    for i in range(0, len(items), per_line):
        out.append("    " + " ".join(items[i:i + per_line]))
    return out


def render(version, lower, cased, ignorable, upcase):
    single = {cp: m[0] for cp, m in lower.items() if len(m) == 1}
    multi = {cp: m for cp, m in lower.items() if len(m) > 1}
    width = max(len(m) for m in multi.values())
    if width > 3:
        sys.exit(f"a lower-case mapping of {width} code points does not fit LowerMulti")
    runs = simple_runs(single)
    props = property_ranges(cased, ignorable)

    def cp(x):
        return f"0x{x:04X}"

    lines = [
        "// Generated by scripts/gen_case_table.py; do not edit.",
        f"// Unicode {version}: UnicodeData.txt, SpecialCasing.txt and DerivedCoreProperties.txt.",
        "//",
        "// The default full lower-case mapping without its one conditional entry",
        "// (Final_Sigma, which fold_case applies), and the code points that the",
        "// Final_Sigma rule looks at; and the upper-case table by which Windows",
        "// compares file names, one UTF-16 unit at a time.",
        "",
        f'constexpr char UNICODE_VERSION[] = "{version}";',
        "",
        "// Every step-th code point from first to last maps to itself plus delta.",
        "struct LowerRun {",
        "    char32_t first;",
        "    char32_t last;",
        "    std::uint8_t step;",
        "    std::int32_t delta;",
        "};",
        "",
        "// Code points whose lower-case mapping is more than one code point.",
        "struct LowerMulti {",
        "    char32_t cp;",
        "    char32_t to[3];  // unused places are 0",
        "};",
        "",
        "// kind 1: case-ignorable; kind 2: cased and not case-ignorable.",
        "struct CaseRange {",
        "    char32_t first;",
        "    char32_t last;",
        "    std::uint8_t kind;",
        "};",
        "",
        f"constexpr LowerRun LOWER_RUNS[{len(runs)}] = {{",
    ]
    lines += rows([f"{{{cp(a)}, {cp(b)}, {s}, {d}}}," for a, b, s, d in runs], 3)
    lines += ["};", "", f"constexpr LowerMulti LOWER_MULTI[{len(multi)}] = {{"]
    items = []
    for c in sorted(multi):
        to = list(multi[c]) + [0] * (3 - len(multi[c]))
        items.append(f"{{{cp(c)}, {{{', '.join(cp(t) for t in to)}}}}},")
    lines += rows(items, 2)
    lines += ["};", "", f"constexpr CaseRange CASE_RANGES[{len(props)}] = {{"]
    lines += rows([f"{{{cp(a)}, {cp(b)}, {k}}}," for a, b, k in props], 4)
    up_runs = simple_runs(upcase)
    lines += [
        "};",
        "",
        "// The units that Windows upper-cases in file names: every step-th unit from",
        "// first to last becomes itself plus delta; all others stay as they are.",
        f"constexpr LowerRun UPCASE_RUNS[{len(up_runs)}] = {{",
    ]
    lines += rows([f"{{{cp(a)}, {cp(b)}, {s}, {d}}}," for a, b, s, d in up_runs], 3)
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ucd", default=DEFAULT_UCD)
    ap.add_argument("--out", default=DEFAULT_OUT)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()

    versions = {
        name: file_version(os.path.join(args.ucd, name))
        for name in ("SpecialCasing.txt", "DerivedCoreProperties.txt")
    }
    if len(set(versions.values())) != 1:
        sys.exit(f"the database files disagree on the version: {versions}")
    version = next(iter(versions.values()))

    text = render(
        version,
        read_lower(args.ucd),
        read_property_ranges(args.ucd, "Cased"),
        read_property_ranges(args.ucd, "Case_Ignorable"),
        read_upcase(args.ucd),
    )
    if args.check:
        try:
            with open(args.out, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current != text:
            sys.exit(f"{args.out} is out of date; run {sys.argv[0]}")
        return
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
