#!/bin/sh
# The engine's includes point down its layers, and the check sees one that
# points up, or a file outside the layers.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/check-layers"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/system" "$tmp/format" "$tmp/include/varn"
echo '#include "system/os.hpp"' >"$tmp/format/wire.hpp"
echo '#include "varn/varn.hpp"' >"$tmp/system/os.hpp"
"$here/scripts/check-layers" "$tmp" || { echo "a sound tree was refused"; exit 1; }
for bad in 'system/io.hpp:#include "format/wire.hpp"' 'include/varn/varn.hpp:#include "system/os.hpp"' \
  'stray.cpp:#include "varn/varn.hpp"'; do
  file=${bad%%:*}
  printf '%s\n' "${bad#*:}" >"$tmp/$file"
  if "$here/scripts/check-layers" "$tmp" 2>/dev/null; then
    echo "not seen: $file with ${bad#*:}"
    exit 1
  fi
  rm "$tmp/$file"
done
