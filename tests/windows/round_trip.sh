#!/usr/bin/env bash
# Packs one tree with the Linux varn and with varn.exe under wine. The two
# archives hold the same records and differ only in their order: the
# Windows rule ignores letter case. Each archive unpacks with the other
# program to the very tree packed.
#   tests/windows/round_trip.sh LINUX_VARN VARN_EXE
# Needs WINEPREFIX set up (scripts/test windows does that).
set -euo pipefail
linux=$1
exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }

src=$work/src
mkdir -p "$src/Beta" "$src/alpha/Zulu" "$src/alpha/yankee"
for f in Apple.txt banana.txt Cherry.txt alpha/Zulu/z.txt alpha/yankee/Y.txt Beta/b.txt \
         "$(printf '\xc3\x89mile.txt')" "$(printf '\xc3\xa9cole.txt')" a_b.txt A.txt; do
  printf 'bytes of %s\n' "$f" >"$src/$f"
done
head -c 300000 /dev/urandom >"$src/alpha/large.bin"
: >"$src/empty"

"$linux" -q create "$src" "$work/linux.varn"
wine "$exe" -q create "$(win "$src")" "$(win "$work/windows.varn")"

python3 - "$work/linux.varn" "$work/windows.varn" <<'PY'
import struct, sys
def records(path):
    data = open(path, "rb").read()
    assert data[:4] == b"VARN", path
    (count,), at, out = struct.unpack_from("<I", data, 4), 8, []
    for _ in range(count):
        (n,) = struct.unpack_from("<I", data, at); at += 4
        name = data[at:at + n]; at += n
        (size,) = struct.unpack_from("<Q", data, at); at += 8
        out.append((name, data[at:at + size])); at += size
    assert at == len(data), path
    return out
a, b = records(sys.argv[1]), records(sys.argv[2])
assert sorted(a) == sorted(b), "the archives hold different records"
assert [n for n, _ in a] != [n for n, _ in b], "the two orders should differ in this tree"
print("round trip: %d records, same set, orders differ" % len(a))
PY

"$linux" -q extract "$work/windows.varn" "$work/by-linux"
wine "$exe" -q extract "$(win "$work/linux.varn")" "$(win "$work/by-windows")"
diff -r "$src" "$work/by-linux"
diff -r "$src" "$work/by-windows"
echo "round trip: each archive unpacks with the other program to the same tree"

# Standard streams redirected by this shell: wine's handle on a host's
# descriptor tells no file identity. An archive written to a file inside
# the source is refused, not packed into itself; through a pipe it is made;
# an archive read from a redirected file lists, unpacks and gives a record.
exe=$(realpath "$exe")
mkdir -p "$work/self"
printf 'self\n' >"$work/self/a.txt"
if (cd "$work" && wine "$exe" -q create self - >self/out.varn 2>"$work/err"); then
  echo "streams: an archive was written into its own source" >&2
  exit 1
fi
grep -q "give the archive a name instead" "$work/err"
(cd "$work" && wine "$exe" -q create self -) | cat >"$work/piped.varn"
"$linux" list "$work/piped.varn" | grep -q "a.txt"
"$linux" list "$work/linux.varn" >"$work/list.linux"
wine "$exe" list - <"$work/linux.varn" | tr -d '\r' >"$work/list.exe"
diff "$work/list.linux" "$work/list.exe"
wine "$exe" -q extract - "$(win "$work/by-stdin")" <"$work/linux.varn"
diff -r "$src" "$work/by-stdin"
wine "$exe" cat - Apple.txt <"$work/linux.varn" | cmp - "$src/Apple.txt"
echo "streams: refused into its own source, read from a redirected file"
