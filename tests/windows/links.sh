#!/usr/bin/env bash
# Links made on the host, which wine shows as the folders and files they
# lead to. varn.exe must refuse to unpack through a link to a folder in the
# destination, as the Linux varn does, and must not walk into one in the
# source. A link to a file is replaced by the file unpacked, never written
# through; in the source it counts as the file.
#   tests/windows/links.sh VARN_EXE
# Needs WINEPREFIX set up (scripts/test windows does that).
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }
failed=0
fail() { echo "links: $*" >&2; failed=1; }

# An archive of the records given as NAME=DATA.
archive() {
  python3 - "$@" <<'PY'
import struct, sys
out, records = sys.argv[1], [a.split("=", 1) for a in sys.argv[2:]]
with open(out, "wb") as f:
    f.write(b"VARN" + struct.pack("<I", len(records)))
    for name, data in records:
        n, d = name.encode(), data.encode()
        f.write(struct.pack("<I", len(n)) + n + struct.pack("<Q", len(d)) + d)
PY
}

# Each case: the link to make in the destination (beneath dest/), where it
# leads, and the record that would reach through it.
cases=(
  "ln|$work/outside|ln/x.txt"
  "a/ln|$work/outside|a/ln/x.txt"
  "deep/er/ln|$work/outside|deep/er/ln/y/x.txt"
  "up|..|up/x.txt"
  "inside|real|inside/x.txt"
)
for c in "${cases[@]}"; do
  IFS='|' read -r link target record <<<"$c"
  rm -rf "$work/dest" "$work/outside" && mkdir -p "$work/outside" "$work/dest/real"
  mkdir -p "$(dirname "$work/dest/$link")"
  ln -s "$target" "$work/dest/$link"
  archive "$work/a.varn" "$record=through the link"
  status=0
  wine "$exe" -q extract "$(win "$work/a.varn")" "$(win "$work/dest")" 2>"$work/err" || status=$?
  before=$failed failed=0
  if ((status != 1)); then fail "$record: exit $status, not 1"; fi
  grep -q "in the destination is a link" "$work/err" || fail "$record: $(tr -d '\r' <"$work/err")"
  if [[ -n $(find "$work/outside" "$work/dest/real" -name x.txt; find "$work" -maxdepth 1 -name x.txt) ]]; then
    fail "$record: written through the link"
  fi
  ((failed)) || echo "links: refused $record through $link -> $target"
  failed=$((failed | before))
done

# A link to a file is replaced, and what it led to stays as it was.
rm -rf "$work/dest" "$work/outside" && mkdir -p "$work/outside" "$work/dest"
echo "outside" >"$work/outside/f.txt"
ln -s "$work/outside/f.txt" "$work/dest/f.txt"
archive "$work/a.varn" "f.txt=unpacked"
wine "$exe" -q extract "$(win "$work/a.varn")" "$(win "$work/dest")" || fail "file link: exit $?"
[[ $(cat "$work/outside/f.txt") == outside ]] || fail "file link: written through"
if [[ ! -L $work/dest/f.txt && $(cat "$work/dest/f.txt") == unpacked ]]; then
  echo "links: a link to a file in the destination is replaced, its target untouched"
else
  fail "file link: not replaced"
fi

# The source: a link to a folder is not walked; a link to a file is the file.
rm -rf "$work/src" "$work/outside" && mkdir -p "$work/src" "$work/outside"
echo "kept" >"$work/src/kept.txt"
echo "outside" >"$work/outside/o.txt"
ln -s "$work/outside" "$work/src/dirlink"
ln -s "$work/outside/o.txt" "$work/src/filelink.txt"
wine "$exe" -q create "$(win "$work/src")" "$(win "$work/s.varn")" || fail "source: exit $?"
names=$(wine "$exe" list "$(win "$work/s.varn")" | tr -d '\r' | cut -f2 | sort | tr '\n' ' ')
if [[ $names == "filelink.txt kept.txt " ]]; then
  echo "links: the source's link to a folder is not walked; its link to a file is packed"
else
  fail "source: packed $names"
fi

((failed == 0)) || exit 1
echo "links: all passed"
