#!/bin/sh
# Both windows read through AT-SPI by a client, on an X server (Xvfb) with
# the accessibility bus on a session bus of their own:
#   xvfb-run -a tests/app/atspi_test.sh PARVELLO_CONVERTER VARN
# Skips (77) where the bus or the client is missing, unless VARN_REQUIRE_ALL=1.
set -eu
program=$1
varn=$2
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
   ! command -v dbus-run-session >/dev/null; then
  echo "skipped: at-spi2-core, python3-pyatspi or dbus-run-session missing" >&2
  # Where every test must run, a missing prerequisite is a failure.
  [ "${VARN_REQUIRE_ALL:-}" = 1 ] && exit 1
  exit 77
fi
if [ -z "${ATSPI_INNER:-}" ]; then
  ATSPI_INNER=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
app_pid='' conv_pid=''
"$launcher" --launch-immediately &
bus_pid=$!
trap 'kill $bus_pid 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/tree/docs"
printf 'hello\n' >"$work/tree/docs/a.txt"
printf 'world\n' >"$work/tree/b.txt"
"$varn" create -q "$work/tree" "$work/tree.varn"
# On the X server, whatever platform the suite around it asks for: the
# offscreen one has no accessibility bridge.
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LANGUAGE=en LC_ALL=C.UTF-8
HOME=$work "$program" "$work/tree.varn" &
app_pid=$!
# Both windows: an archive given opens in its own window, and the converter
# runs beside it.
HOME=$work "$program" &
conv_pid=$!
# The programs end before their HOME goes.
cleanup() {
  kill $app_pid $conv_pid $bus_pid 2>/dev/null || true
  wait $app_pid $conv_pid $bus_pid 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
tab=$(printf '\t')
/usr/bin/python3 "$here/atspi_read.py" parvello-converter 2 \
  "push button${tab}Convert to VARN" \
  "push button${tab}Browse: File or folder to compress" \
  "push button${tab}Browse: Output folder" \
  "radio button${tab}Folder" \
  "radio button${tab}Single file" \
  "progress bar${tab}Conversion progress" \
  "push button${tab}Extract" \
  "table${tab}Files in the archive" \
  "progress bar${tab}Extraction progress"
status=$?
[ $status -eq 0 ] || exit $status

# A conversion driven through AT-SPI alone: the progress bar's value and
# the box that announces the result, read by the client.
head -c 64000000 /dev/zero >"$work/tree/big.bin"
mkdir "$work/out"
/usr/bin/python3 "$here/atspi_convert.py" "$work/tree" "$work/out"
[ -f "$work/out/tree.varn" ] || { echo "no archive made" >&2; exit 1; }

# The system's language (LANGUAGE first, as on a desktop) reaches the names
# a screen reader reads.
kill $app_pid $conv_pid
wait $app_pid $conv_pid 2>/dev/null || true
LANGUAGE=de:en HOME=$work "$program" &
conv_pid=$!
app_pid=''
/usr/bin/python3 "$here/atspi_read.py" parvello-converter 1 \
  "push button${tab}In VARN umwandeln" \
  "radio button${tab}Einzelne Datei" \
  "progress bar${tab}Fortschritt der Umwandlung" >/dev/null
