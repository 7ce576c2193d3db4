#!/usr/bin/env bash
# Installs the Debian package DEB with apt-get as a user would, checks the
# installed programs and their desktop integration, and removes it again.
#   tests/release/deb_test.sh dist/parvello-converter_<version>_amd64.deb
# Needs root (or sudo), xvfb, xdotool and xprop.
set -euo pipefail
deb=$(realpath "$1")
version=$(dpkg-deb -f "$deb" Version)
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300)
fail() { echo "deb test: $*" >&2; exit 1; }

# Debian's policy: no errors and no warnings.
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

# The window's platform plugins are a dependency, not a recommendation
# (libqt6gui6 only recommends them), and the package is installed without
# recommends, as on a machine set up to take none.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -qE '^ *qt6-qpa-plugins( |$)' ||
  fail "the package does not depend on qt6-qpa-plugins: $(dpkg-deb -f "$deb" Depends)"
"${apt[@]}" purge parvello-converter >/dev/null 2>&1 || true
"${apt[@]}" install --no-install-recommends "$deb" >/dev/null
trap '"${apt[@]}" purge parvello-converter >/dev/null 2>&1 || true' EXIT

[[ $(command -v varn) == /usr/bin/varn ]] || fail "varn is not /usr/bin/varn"
[[ $(varn --version) == "$version" ]] || fail "varn --version printed '$(varn --version)'"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY parvello-converter --version) == "$version" ]] ||
  fail "parvello-converter --version did not print $version"
zcat /usr/share/man/man1/varn.1.gz | grep -q '^\.TH VARN 1 ' || fail "no varn(1) manual page"
zcat /usr/share/man/man1/parvello-converter.1.gz | grep -q '^\.TH PARVELLO-CONVERTER 1 ' ||
  fail "no parvello-converter(1) manual page"
for f in copyright changelog.gz; do
  [[ -s /usr/share/doc/parvello-converter/$f ]] || fail "no $f in /usr/share/doc/parvello-converter"
done
desktop-file-validate /usr/share/applications/parvello-converter.desktop ||
  fail "the desktop entry does not validate"
grep -qx 'Exec=parvello-converter %f' /usr/share/applications/parvello-converter.desktop ||
  fail "the desktop entry does not pass the file"
grep -qx 'Exec=parvello-converter --open-archive' /usr/share/applications/parvello-converter.desktop ||
  fail "the desktop entry has no Open archive action"
grep -q '^application/x-varn=.*parvello-converter.desktop' /usr/share/applications/mimeinfo.cache ||
  fail "the desktop database does not know that the program opens application/x-varn"
for f in 48x48/apps/parvello-converter.png 256x256/apps/parvello-converter.png \
         scalable/apps/parvello-converter.svg 48x48/mimetypes/application-x-varn.png \
         256x256/mimetypes/application-x-varn.png scalable/mimetypes/application-x-varn.svg; do
  [[ -s /usr/share/icons/hicolor/$f ]] || fail "no hicolor icon $f"
done
# The file managers' menus, where each reads them: Dolphin's service menus,
# Nemo's actions and Thunar's "Send To" drop-ins (it reads no system-wide
# custom actions).
for f in kio/servicemenus/parvello-converter-convert.desktop \
         kio/servicemenus/parvello-converter-extract.desktop \
         nemo/actions/parvello-converter-convert.nemo_action \
         nemo/actions/parvello-converter-extract.nemo_action \
         Thunar/sendto/parvello-converter-convert.desktop \
         Thunar/sendto/parvello-converter-extract.desktop; do
  [[ -s /usr/share/$f ]] || fail "no /usr/share/$f"
done
# Thunar's all/allfiles (every file, its own type) is no registered type.
for f in /usr/share/Thunar/sendto/parvello-converter-*.desktop; do
  left=$(desktop-file-validate "$f" 2>&1 |
    grep -v -e 'contains value "all/allfiles" which is an invalid MIME type' || true)
  [[ -z $left ]] || fail "$f: $left"
done
# desktop-file-validate checks desktop entries as applications and links:
# of a KDE service menu it rejects Type=Service's own keys (MimeType, Actions)
# and KDE's all/all. Anything else it says is a fault.
for f in /usr/share/kio/servicemenus/parvello-converter-*.desktop; do
  left=$(desktop-file-validate "$f" 2>&1 |
    grep -v -e 'key "MimeType" is present in group "Desktop Entry", but the type is "Service"' \
            -e 'key "Actions" is present in group "Desktop Entry", but the type is "Service"' \
            -e 'contains value "all/all" which is an invalid MIME type' || true)
  [[ -z $left ]] || fail "$f: $left"
done
# "Convert to VARN" hands over every item picked, on any file and folder.
grep -qx 'Exec=parvello-converter %F' /usr/share/kio/servicemenus/parvello-converter-convert.desktop &&
  grep -qx 'Exec=parvello-converter %F' /usr/share/nemo/actions/parvello-converter-convert.nemo_action &&
  grep -qx 'Selection=notnone' /usr/share/nemo/actions/parvello-converter-convert.nemo_action &&
  grep -qx 'Exec=parvello-converter %F' /usr/share/Thunar/sendto/parvello-converter-convert.desktop &&
  grep -qx 'MimeType=all/allfiles;inode/directory;' \
    /usr/share/Thunar/sendto/parvello-converter-convert.desktop &&
  grep -qx 'Exec=parvello-converter --extract-here %f' \
    /usr/share/kio/servicemenus/parvello-converter-extract.desktop &&
  grep -qx 'Exec=parvello-converter --extract-here %F' \
    /usr/share/nemo/actions/parvello-converter-extract.nemo_action &&
  grep -qx 'Exec=parvello-converter --extract-here %f' \
    /usr/share/Thunar/sendto/parvello-converter-extract.desktop ||
  fail "a file manager's menu does not run parvello-converter as it should"
[[ -s /usr/share/parvello-converter/icon_converter.ico ]] || fail "no icon in share/parvello-converter"
[[ ! -e /usr/bin/icon_converter.ico ]] || fail "the icon is installed in bin/"

# A round trip through the installed tool.
work=$(mktemp -d)
trap 'rm -rf "$work"; "${apt[@]}" purge parvello-converter >/dev/null 2>&1 || true' EXIT
mkdir -p "$work/src/sub"
printf 'hello\n' >"$work/src/a.txt"
head -c 100000 /dev/urandom >"$work/src/sub/b.bin"
varn create "$work/src" "$work/t.varn"
varn extract "$work/t.varn" "$work/out"
diff -r "$work/src" "$work/out" || fail "the round trip changed the tree"

# The desktop knows the type by its name and, under any other name, by its
# first four bytes.
cp "$work/t.varn" "$work/parcel"
cp "$work/t.varn" "$work/sent-as.dat"
for f in t.varn parcel sent-as.dat; do
  type=$(xdg-mime query filetype "$work/$f")
  [[ $type == application/x-varn ]] || fail "xdg-mime calls $f $type"
done

# The window, started from the installed path on a headless X server: it must
# map a window titled "Parvello Converter" that carries the icon it found in
# share/parvello-converter, and stay up until it is closed.
cat >"$work/window.sh" <<'SH'
set -u
/usr/bin/parvello-converter >"$1/window.log" 2>&1 &
pid=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --name '^Parvello Converter$' 2>/dev/null | head -n1) && [[ -n $wid ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "the window ended early" >&2; cat "$1/window.log" >&2; exit 1; }
  sleep 0.2
done
[[ -n $wid ]] || { echo "no window titled Parvello Converter" >&2; kill "$pid"; exit 1; }
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "the window ended early" >&2; exit 1; }
icon=$(xprop -id "$wid" _NET_WM_ICON | head -c 200)
kill "$pid"
wait "$pid" 2>/dev/null
[[ $icon == *"_NET_WM_ICON(CARDINAL) = "* ]] || { echo "the window has no icon" >&2; exit 1; }
SH
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/window.sh" "$work" || fail "the installed window failed"

# Starts the installed program with the arguments after LOG and PATTERN
# (its log in LOG), waits until a window whose title matches PATTERN shows
# or the program ends, then ends it; fails when no such window showed.
cat >"$work/shows.sh" <<'SH'
set -u
log=$1 pattern=$2
shift 2
/usr/bin/parvello-converter "$@" >"$log" 2>&1 &
pid=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --name "$pattern" 2>/dev/null | head -n1) && [[ -n $wid ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$log" >&2; exit 1; }
  sleep 0.2
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[[ -n $wid ]] || { echo "no window titled $pattern" >&2; exit 1; }
SH

# The program given an archive under another name opens the archive window,
# as a double-click in a file manager does through the desktop entry.
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shows.sh" "$work/archive.log" \
  '^parcel .* Parvello Converter$' "$work/parcel" ||
  fail "the installed program did not open the archive window"

# "Extract here" from a file manager's menu: the archive window unpacks into
# the folder beside the archive and says so in its success box.
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shows.sh" "$work/extract.log" \
  '^Success$' --extract-here "$work/t.varn" ||
  fail "--extract-here did not extract"
diff -r "$work/src" "$work/t" || fail "--extract-here did not unpack the archive beside it"

"${apt[@]}" purge parvello-converter >/dev/null
[[ ! -e /usr/bin/varn && ! -e /usr/share/parvello-converter ]] || fail "files left after removal"
# The MIME database forgot the type with the package.
[[ $(xdg-mime query filetype "$work/parcel") != application/x-varn ]] ||
  fail "the MIME database still knows application/x-varn after removal"
echo "deb: $(basename "$deb") installs, runs and removes cleanly"
