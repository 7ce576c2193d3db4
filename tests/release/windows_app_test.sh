#!/usr/bin/env bash
# Proves the Windows release under wine on a headless X server:
#   tests/release/windows_app_test.sh LINUX_VARN ZIP SETUP [HARNESS]
# - the portable ZIP, unpacked into a fresh folder, starts parvello-converter.exe
#   and shows a window titled "Parvello Converter" (a screenshot of the filled
#   form is left in build/windows-app/screenshot-windows.png);
# - a conversion driven through the window's widgets (the keyboard types the
#   source and the output folder, the mouse presses "Convert to VARN") writes an
#   archive byte-identical to the one LINUX_VARN create makes of the same tree;
# - the installer SETUP installs silently into Program Files with a Start-menu
#   shortcut, the .varn association and the "Convert to VARN" entry for files and
#   folders, and its uninstaller removes every file and registry entry it made;
# - an archive opened through that association, its name with a space and
#   letters outside ASCII, shows the archive window titled after it;
# - with HARNESS, app_harness.exe beside the release's DLLs and plugins, the
#   window driven through its widgets (tests/app/widgets_test.sh): the archive
#   window extracting an archive, and Cancel during a conversion.
# Each step under wine that could hang has a time limit and, when it reaches
# it, fails naming the step.
# Needs wine, wine64, xvfb, xdotool, x11-utils, imagemagick, unzip, python3.
set -euo pipefail
if [[ -z ${PARVELLO_IN_XVFB:-} ]]; then
  PARVELLO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
linux_varn=$(realpath "$1")
zip=$(realpath "$2")
setup=$(realpath "$3")
harness=
[[ -z ${4:-} ]] || harness=$(realpath "$4")
cd "$(dirname "$0")/../.."
out_dir=$PWD/build/windows-app
mkdir -p "$out_dir"

work=$(mktemp -d)
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "windows-app: $*" >&2; exit 1; }
step() { echo "windows-app: $* (at $SECONDS s)" >&2; }
# Runs a step's command within LIMIT seconds; fails naming the step when it
# fails or reaches the limit.
limited() {
  local limit=$1 name=$2 rc=0 start=$SECONDS
  shift 2
  timeout --kill-after=10 "$limit" "$@" || rc=$?
  if ((rc == 124 || rc == 137)); then
    wineserver -k 2>/dev/null || true
    fail "$name: TIMED OUT after $limit s"
  fi
  ((rc == 0)) || fail "$name: failed (exit status $rc)"
  step "$name: done in $((SECONDS - start)) s"
}

export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="
step "preparing a fresh wine prefix"
wineboot --init >/dev/null 2>&1
wineserver -w

# A Windows path for a Linux one: wine maps Z: to /.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

# Waits up to 30 s for a window titled "Parvello Converter", or matching the
# pattern given; prints its id.
wait_window() {
  local wid pattern=${1:-'^Parvello Converter$'}
  for _ in $(seq 150); do
    wid=$(xdotool search --name "$pattern" 2>/dev/null | head -n1 || true)
    if [[ -n $wid ]] && xwininfo -id "$wid" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$wid"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# --- the portable zip --------------------------------------------------------
step "unpacking $(basename "$zip") into a fresh folder"
mkdir "$work/portable"
unzip -q "$zip" -d "$work/portable"
exe=$(find "$work/portable" -name parvello-converter.exe)
[[ -n $exe ]] || fail "no parvello-converter.exe in the zip"

# The tree to convert: names whose order is the same under both platforms'
# rules, a sub-folder, a name outside ASCII, an empty and a larger file.
tree=$work/tree
mkdir -p "$tree/sub/deeper" "$tree/empty-folder"
printf 'hello from windows\n' >"$tree/a.txt"
printf 'b\n' >"$tree/sub.txt"
head -c 300000 /dev/urandom >"$tree/sub/b.bin"
: >"$tree/sub/deeper/empty.dat"
printf 'caf\xc3\xa9\n' >"$tree/sub/caf"$'\xc3\xa9'".txt"
"$linux_varn" create "$tree" "$work/linux.varn"
mkdir "$work/out"

step "starting parvello-converter.exe"
(cd "$work/portable" && exec wine "$exe" >"$work/app.log" 2>&1) &
app_pid=$!
wid=$(wait_window) || { cat "$work/app.log" >&2; fail "no window titled \"Parvello Converter\""; }
sleep 2  # let the first paint settle

# The keyboard: a click into the source entry (the header takes no focus)
# gives it the keyboard; then Tab reaches the Browse button, the checked radio
# button, the output folder's entry, its Browse button, the name entry, and the
# convert button (the window's tab order).
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 270 145 click 1
sleep 0.5
xdotool type --delay 30 "$(winpath "$tree")"
xdotool key --delay 50 Tab Tab Tab
xdotool type --delay 30 "$(winpath "$work/out")"
xdotool key --delay 50 Tab Tab
xdotool type --delay 30 "from-window"
sleep 0.5

# The mouse presses the convert button: the tallest run of rows that are
# mostly the accent colour, found on a screenshot of the window.
import -window "$wid" -depth 8 "$work/form.ppm"
convert "$work/form.ppm" "$out_dir/screenshot-windows.png"
read -r bx by < <(python3 - "$work/form.ppm" <<'PY'
import re
import sys
data = open(sys.argv[1], "rb").read()
head = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
w, h = int(head[1]), int(head[2])
pix = data[head.end():]
accent = (0x02, 0x77, 0xBD)


def near(p):
    return all(abs(a - b) <= 12 for a, b in zip(p, accent))


rows = []
for y in range(h):
    line = pix[y * w * 3:(y + 1) * w * 3]
    xs = [x for x in range(w) if near(line[x * 3:x * 3 + 3])]
    rows.append((min(xs), max(xs)) if len(xs) > w // 2 else None)
best, run = None, []
for y, r in enumerate(rows + [None]):
    if r:
        run.append(y)
        continue
    if run and (best is None or len(run) > len(best)):
        best = run
    run = []
if not best or len(best) < 15:
    sys.exit("no convert button on the screenshot")
x0, x1 = rows[best[len(best) // 2]]
print((x0 + x1) // 2, best[len(best) // 2])
PY
) || fail "the convert button was not found on the window"
xdotool mousemove --window "$wid" "$bx" "$by" click 1

archive=$work/out/from-window.varn
for _ in $(seq 300); do
  [[ -e $archive ]] && break
  sleep 0.2
done
[[ -e $archive ]] || fail "the window wrote no archive"
cmp "$work/linux.varn" "$archive" || fail "the window's archive differs from varn create's"
step "the window's archive is byte-identical to Linux varn create's ($(stat -c %s "$archive") bytes)"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
wineserver -k 2>/dev/null || true
wineserver -w

# --- the window driven through its widgets ----------------------------------
if [[ -n $harness ]]; then
  export QT_QPA_PLATFORM=windows
  step "the archive window extracting into an empty folder (app_harness.exe extract)"
  limited 240 "app_harness.exe extract" tests/app/widgets_test.sh "$harness" "$linux_varn" extract wine
  step "the archive window asking before it replaces a changed file (app_harness.exe extract-over)"
  limited 240 "app_harness.exe extract-over" tests/app/widgets_test.sh "$harness" "$linux_varn" conflict wine
  step "Cancel during a conversion (app_harness.exe cancel)"
  limited 240 "app_harness.exe cancel" tests/app/widgets_test.sh "$harness" "$linux_varn" cancel wine
  unset QT_QPA_PLATFORM
  wineserver -k 2>/dev/null || true
  wineserver -w
fi

# --- the installer -----------------------------------------------------------
step "installing $(basename "$setup") silently"
wine "$setup" /S
wineserver -w
install_dir="$WINEPREFIX/drive_c/Program Files/Parvello Converter"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Parvello Converter.lnk"
[[ -f $install_dir/parvello-converter.exe ]] || fail "nothing installed in Program Files"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
# Exactly the portable folder's files, and the uninstaller.
diff <(cd "$(dirname "$exe")" && find . -type f | LC_ALL=C sort) \
     <(cd "$install_dir" && find . -type f ! -name uninstall.exe | LC_ALL=C sort) ||
  fail "the installed files differ from the zip's"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ParvelloConverter' \
  /v DisplayVersion >/dev/null 2>&1 || fail "no uninstall entry in the registry"

# The .varn type opens in the program with its icon, and files and folders
# carry "Convert to VARN".
reg_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'; }
[[ $(reg_value 'HKLM\Software\Classes\.varn') == ParvelloConverter.varn ]] ||
  fail ".varn is not associated with the program"
[[ $(reg_value 'HKLM\Software\Classes\ParvelloConverter.varn\shell\open\command') == \
   '"C:\Program Files\Parvello Converter\parvello-converter.exe" "%1"' ]] ||
  fail "opening a .varn does not run the program with the file"
[[ $(reg_value 'HKLM\Software\Classes\ParvelloConverter.varn\DefaultIcon') == *parvello-converter.exe,0 ]] ||
  fail ".varn has no icon"
for cls in '*' Directory; do
  [[ $(reg_value "HKLM\\Software\\Classes\\$cls\\shell\\ParvelloConverter") == "Convert to VARN" ]] ||
    fail "no \"Convert to VARN\" entry for $cls"
  [[ $(reg_value "HKLM\\Software\\Classes\\$cls\\shell\\ParvelloConverter\\command") == *parvello-converter.exe*' --convert "%1"' ]] ||
    fail "\"Convert to VARN\" on $cls does not run the program with the item"
  # Offered on any number of items; the processes Explorer starts gather them.
  [[ $(wine reg query "HKLM\\Software\\Classes\\$cls\\shell\\ParvelloConverter" /v MultiSelectModel 2>/dev/null |
       tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p') == Player ]] ||
    fail "\"Convert to VARN\" on $cls is not offered for several items"
done

step "starting the installed program"
(cd "$install_dir" && exec wine "C:\\Program Files\\Parvello Converter\\parvello-converter.exe" \
   >"$work/installed.log" 2>&1) &
app_pid=$!
wait_window >/dev/null || { cat "$work/installed.log" >&2; fail "the installed program shows no window"; }
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
wineserver -k 2>/dev/null || true
wineserver -w

# A double-click on an archive: the shell runs the associated command with the
# file's path, here one with a space and a name outside ASCII, and the program
# opens it in the archive window.
received="$work/Reçu de café.varn"
cp "$archive" "$received"
step "opening $(basename "$received") through its association"
(cd "$work" && exec wine start /unix "$received" >"$work/opened.log" 2>&1) &
app_pid=$!
# The letters outside ASCII match any bytes, whatever encoding the title
# reaches xdotool in.
wait_window '^Re.{1,2}u de caf.{1,2}\.varn .{1,3} Parvello Converter$' >/dev/null || {
  cat "$work/opened.log" >&2
  xdotool search --name . getwindowname %@ 2>/dev/null >&2 || true
  fail "opening a .varn shows no archive window titled after it"
}
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
wineserver -k 2>/dev/null || true
wineserver -w

step "uninstalling silently"
wine "C:\\Program Files\\Parvello Converter\\uninstall.exe" /S
wineserver -w  # the uninstaller finishes from a copy of itself
[[ ! -e $install_dir ]] || { find "$install_dir" >&2; fail "files left in Program Files"; }
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is left"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ParvelloConverter' \
     >/dev/null 2>&1; then
  fail "the uninstall entry is left in the registry"
fi
for key in '.varn' 'ParvelloConverter.varn' '*\shell\ParvelloConverter' \
           'Directory\shell\ParvelloConverter'; do
  if wine reg query "HKLM\\Software\\Classes\\$key" >/dev/null 2>&1; then
    fail "the registry key Classes\\$key is left"
  fi
done
echo "windows-app: the zip runs the window and converts byte-identically;" \
  "${harness:+the archive window extracts and Cancel stops a conversion through the widgets; }the installer installs and uninstalls cleanly"
