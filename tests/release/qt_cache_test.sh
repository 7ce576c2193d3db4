#!/usr/bin/env bash
# The shared cache of Qt for Windows as scripts/build-qt-windows --no-build
# sees it, each case with a shared cache folder and a user's cache of its own:
#   tests/release/qt_cache_test.sh [SHARED]
# SHARED (default: QT_WINDOWS_CACHE, else ../shared/cache beside the checkout)
# holds the real archive, which the matching case links to; the other cases
# are small archives made here. A matching archive is unpacked and moved; any
# other falls back to building with one line on stderr saying why (here
# nothing is built: --no-build exits with 1 instead).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
shared=$(realpath -m "${1:-${QT_WINDOWS_CACHE:-$root/../shared/cache}}")
name=$(scripts/build-qt-windows --name)
key=${name##*-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A small archive of one folder named NAME (with .complete unless told
# otherwise) into DIR, named FILE.
small_archive() {
  local dir=$1 file=$2 folder=$3 complete=${4:-yes}
  local src=$work/src.$RANDOM
  mkdir -p "$src/$folder/lib/cmake/Qt6" "$src/$folder/bin"
  head -c 200000 /dev/urandom >"$src/$folder/lib/data.bin"
  [[ $complete == yes ]] && : >"$src/$folder/.complete"
  # A Qt that names the prefix it was built in, but whose configure fails.
  echo "set(__qt_initially_configured_toolchain_file \"/old/place/$folder/mingw-w64-x86_64.cmake\")" \
    >"$src/$folder/lib/cmake/Qt6/qt.toolchain.cmake"
  printf '#!/bin/sh\necho "CMake Error: no Qt here" >&2\nexit 1\n' >"$src/$folder/bin/qt-cmake"
  chmod +x "$src/$folder/bin/qt-cmake"
  tar -cJf "$dir/$file" -C "$src" "$folder"
  rm -rf "$src"
}

# The line of SHA256SUMS for FILE in DIR, as sha256sum writes it.
sum_line() { (cd "$1" && sha256sum "$2") >>"$1/SHA256SUMS"; }

# Fills the shared folder DIR as the case KIND wants it.
fill() {
  local kind=$1 dir=$2
  case "$kind" in
    matching)
      ln -s "$shared/$name.tar.xz" "$dir/$name.tar.xz"
      grep -F " $name.tar.xz" "$shared/SHA256SUMS" >"$dir/SHA256SUMS" ;;
    wrong-sum)
      small_archive "$dir" "$name.tar.xz" "$name"
      echo "$(printf '0%.0s' {1..64})  $name.tar.xz" >"$dir/SHA256SUMS" ;;
    no-sum-line)
      small_archive "$dir" "$name.tar.xz" "$name"
      small_archive "$dir" other.tar.xz "$name"
      sum_line "$dir" other.tar.xz ;;
    truncated)
      small_archive "$dir" whole.tar.xz "$name"
      head -c "$(($(stat -c %s "$dir/whole.tar.xz") / 2))" "$dir/whole.tar.xz" >"$dir/$name.tar.xz"
      rm "$dir/whole.tar.xz"
      sum_line "$dir" "$name.tar.xz" ;;
    unusable)
      small_archive "$dir" "$name.tar.xz" "$name"
      sum_line "$dir" "$name.tar.xz" ;;
    incomplete)
      small_archive "$dir" "$name.tar.xz" "$name" no
      sum_line "$dir" "$name.tar.xz" ;;
    wrong-folder)
      small_archive "$dir" "$name.tar.xz" qt-0.0.0-000000000000
      sum_line "$dir" "$name.tar.xz" ;;
    other-key)
      small_archive "$dir" qt-0.0.0-000000000000.tar.xz qt-0.0.0-000000000000
      sum_line "$dir" qt-0.0.0-000000000000.tar.xz ;;
    empty) ;;
  esac
}

# kind | exit status of --no-build | its one line on stderr (an extended regex)
cases=(
  "matching|0|^build-qt-windows: Qt [0-9.]+ for Windows unpacked from .* in [0-9]+ s$"
  "wrong-sum|1|^build-qt-windows: the cache's checksum does not match$"
  "no-sum-line|1|^build-qt-windows: .*/SHA256SUMS has no line for $name\\.tar\\.xz$"
  "truncated|1|^build-qt-windows: the cache could not be unpacked \\(.*(xz|tar).*\\)$"
  "incomplete|1|^build-qt-windows: the cache could not be unpacked \\(it holds $name, not one folder $name with \\.complete\\)$"
  "wrong-folder|1|^build-qt-windows: the cache could not be unpacked \\(it holds qt-0\\.0\\.0-000000000000, not one folder $name with \\.complete\\)$"
  "unusable|1|^build-qt-windows: the unpacked cache is not usable \\(a cross configure does not find Qt Widgets in it: CMake Error: no Qt here\\)$"
  "other-key|1|^build-qt-windows: no cache for key $key in .*$"
  "empty|1|^build-qt-windows: no cache for key $key in .*$"
)

for case_ in "${cases[@]}"; do
  IFS='|' read -r kind want_rc want_err <<<"$case_"
  if [[ $kind == matching && ! -f $shared/$name.tar.xz ]]; then
    echo "qt-cache: $kind: skipped, $shared holds no $name.tar.xz" >&2
    continue
  fi
  dir=$work/$kind/shared xdg=$work/$kind/xdg
  mkdir -p "$dir" "$xdg"
  fill "$kind" "$dir"
  rc=0
  out=$(XDG_CACHE_HOME=$xdg QT_WINDOWS_CACHE=$dir scripts/build-qt-windows --no-build \
          2>"$work/$kind/err") || rc=$?
  err=$(<"$work/$kind/err")
  problems=()
  ((rc == want_rc)) || problems+=("exit status $rc, not $want_rc")
  [[ $(wc -l <"$work/$kind/err") == 1 && $err =~ $want_err ]] ||
    problems+=("stderr is not one line matching /$want_err/: $err")
  prefix=$xdg/parvello/$name
  if ((want_rc == 0)); then
    [[ $out == "$prefix" ]] || problems+=("prints \"$out\", not the prefix $prefix")
    [[ -f $prefix/.complete ]] || problems+=("no $prefix/.complete")
    # Moved: the toolchain Qt chains to is the one in the new prefix.
    grep -qF "\"$prefix/mingw-w64-x86_64.cmake\"" "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ||
      problems+=("qt.toolchain.cmake does not chain to $prefix/mingw-w64-x86_64.cmake")
    [[ $(realpath -m "$prefix/bin/$(sed -n 's/^HostPrefix=//p' "$prefix/bin/target_qt.conf")") == /usr ]] ||
      problems+=("target_qt.conf's HostPrefix is not /usr")
    [[ $(sed -n 's/^HostData=//p' "$prefix/bin/target_qt.conf") == "$(realpath -m --relative-to=/usr "$prefix")" ]] ||
      problems+=("target_qt.conf's HostData is not the prefix")
    # The second time it is there already: the prefix, and nothing else.
    again=$(XDG_CACHE_HOME=$xdg QT_WINDOWS_CACHE=$dir scripts/build-qt-windows --no-build 2>&1) ||
      problems+=("the second call fails: $again")
    [[ $again == "$prefix" ]] || problems+=("the second call prints \"$again\"")
  else
    [[ -z $out ]] || problems+=("prints \"$out\" on stdout")
    [[ ! -e $prefix ]] || problems+=("left $prefix")
  fi
  # Nothing of the unpacking is left beside the prefix.
  left=$(find "$xdg/parvello" -maxdepth 1 -name '*.unpack.*' 2>/dev/null)
  [[ -z $left ]] || problems+=("left $left")
  if ((${#problems[@]})); then
    failed=1
    echo "qt-cache: $kind: FAILED" >&2
    printf '   %s\n' "${problems[@]}" >&2
  else
    echo "qt-cache: $kind: ok (${err#build-qt-windows: })" >&2
  fi
done
((failed == 0)) || exit 1
echo "qt-cache: every case passed" >&2
