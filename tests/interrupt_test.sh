#!/usr/bin/env bash
# Interrupts varn create and varn extract with one SIGINT, two SIGINTs a
# millisecond apart, and SIGKILL, each at two points of a run, on a file
# system with unnamed files (the temporary folder) and on one without (FAT
# through fusefat, where it can mount). After each:
#  - extract: every file under a record's name holds that record's bytes,
#    and no record is there while an earlier one is missing; no temporary
#    is left (after SIGKILL, once the next extraction into the folder ran);
#  - create: the archive being replaced is the old one or the whole new one,
#    and nothing else is left beside it.
#   tests/interrupt_test.sh VARN
set -euo pipefail
varn=$1
work=$(mktemp -d)
fat=""
cleanup() {
  if [[ -n $fat ]]; then fusermount -u "$fat" 2>/dev/null || umount -l "$fat" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$*" >&2
  exit 1
}

# make_source DIR SMALL MIB: SMALL small files, one file of MIB MiB, then a
# few small files after it in archive order.
make_source() {
  mkdir -p "$1/a" "$1/z"
  for ((i = 0; i < $2; i++)); do printf 'small %d\n' "$i" >"$1/a/$(printf %04d "$i").txt"; done
  head -c $(($3 << 20)) /dev/urandom >"$1/m.bin"
  for ((i = 0; i <= $2 / 10; i++)); do printf 'late %d\n' "$i" >"$1/z/$i.txt"; done
}

# The time a command takes, in microseconds.
span_of() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null
  echo $((($(date +%s%N) - start) / 1000))
}

# Runs varn with ARGS in the background and after FRACTION of SPAN
# microseconds sends MODE: one SIGINT, two a millisecond apart, or SIGKILL.
# Sets `status` and `err`.
interrupt() {
  local mode=$1 fraction=$2 span=$3
  shift 3
  "$varn" -q "$@" 2>"$work/err" &
  local pid=$!
  sleep "$(awk -v f="$fraction" -v s="$span" 'BEGIN { printf "%.6f", f * s / 1e6 }')"
  case $mode in
    SIGINT) kill -INT "$pid" 2>/dev/null || true ;;
    SIGINTx2)
      kill -INT "$pid" 2>/dev/null || true
      sleep 0.001
      kill -INT "$pid" 2>/dev/null || true
      ;;
    SIGKILL) kill -KILL "$pid" 2>/dev/null || true ;;
  esac
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  err=$(cat "$work/err")
  case $status in
    0) ends[finished]=$((${ends[finished]:-0} + 1)) ;;
    130) ends[cancelled]=$((${ends[cancelled]:-0} + 1)) ;;
    137) ends[killed]=$((${ends[killed]:-0} + 1)) ;;
  esac
}

# The exit status and message fit the signal (or the run ended first).
check_status() {
  local what=$1 mode=$2
  case $mode in
    SIGKILL) [[ $status == 0 || $status == 137 ]] || fail "$what: exit status $status: $err" ;;
    *)
      if [[ $status == 130 ]]; then
        [[ $err == *"varn: cancelled"* ]] || fail "$what: no 'cancelled' in: $err"
      elif [[ $status != 0 ]]; then
        fail "$what: exit status $status: $err"
      fi
      ;;
  esac
}

# check_prefix WHAT DEST TEMPS_ALLOWED: the files in DEST are the records
# of $names up to some point, each whole, and nothing else (but for hidden
# temporaries when allowed).
check_prefix() {
  local what=$1 dest=$2 temps=$3 gap="" name extra
  : >"$work/present"
  while IFS= read -r name; do
    if [[ -e $dest/$name ]]; then
      [[ -z $gap ]] || fail "$what: $name is there but $gap, an earlier record, is not"
      printf '%s\n' "$name" >>"$work/present"
    else
      gap=${gap:-$name}
    fi
  done <"$names"
  if [[ -s $work/present ]] &&
    ! diff <(cd "$dest" && xargs -d '\n' sha256sum -- <"$work/present") \
      <(cd "$src" && xargs -d '\n' sha256sum -- <"$work/present") >/dev/null; then
    # After a kill fusefat's own tables can be damaged, and the next run's
    # changes to that folder may then hand a file the bytes of a folder
    # entry (seen: a record's 8 bytes read as a deleted entry, "\345.\0v"):
    # told, not failed, there. Right after the kill, and anywhere else, a
    # file that differs is a failure.
    [[ $temps == report ]] || fail "$what: a file differs from its record"
    echo "$what: after the next run, a file differs from its record"
  fi
  extra=$(cd "$dest" && { find . -type f 2>/dev/null || true; } | sed 's|^\./||' | LC_ALL=C sort |
    LC_ALL=C comm -23 - <(LC_ALL=C sort "$names"))
  if [[ $temps == yes ]]; then
    # A killed run's temporaries and the locks that held them.
    extra=$(grep -v '\(^\|/\)\.varn-[0-9]*-\([0-9a-z]\{10\}-\)\{0,1\}[0-9a-z]\{10\}\.tmp$' <<<"$extra" |
      grep -v '\(^\|/\)\.varn-[0-9]*-[0-9a-z]\{10\}\.lock$' || true)
  fi
  if [[ $temps == report ]]; then
    [[ -z $extra ]] || echo "$what: left beside the records: $(tr '\n' ' ' <<<"$extra")"
    return 0
  fi
  [[ -z $extra ]] || fail "$what: left behind: $extra"
}

# run_table ROOT LABEL PREFILL: every job, signal and point with ROOT as
# the destination's folder; with PREFILL=yes half the extractions go into a
# destination that holds some of the tree already.
run_table() {
  local root=$1 label=$2 prefill=$3 span_x span_c n=0 job mode fraction dest what left
  declare -gA ends=()
  span_x=$(span_of "$varn" -q extract "$archive" "$root/measure")
  span_c=$(span_of "$varn" -q create "$src" "$root/measure.varn")
  for job in extract create; do
    for mode in SIGINT SIGINTx2 SIGKILL; do
      for fraction in 0.2 0.6; do
        n=$((n + 1))
        what="$label, $job, $mode at $fraction of a run"
        if [[ $job == extract ]]; then
          dest=$root/x$n
          if [[ $fraction == 0.6 && $prefill == yes ]]; then
            # A destination holding the first records already: their folder
            # is written file by file, the folders after it are staged.
            mkdir -p "$dest/a"
            cp "$src"/a/00[0-9][0-9].txt "$dest/a/"
            what="$what, into a destination holding some of the tree"
          else
            what="$what, into a new destination"
          fi
          interrupt "$mode" "$fraction" "$span_x" extract "$archive" "$dest"
          check_status "$what" "$mode"
          mkdir -p "$dest"
          if [[ $mode == SIGKILL ]]; then
            check_prefix "$what" "$dest" yes
            "$varn" -q extract "$archive" "$dest" || fail "$what: the next extraction failed"
            if [[ -z $unnamed ]]; then
              # A kill during a request can leave fusefat's folder with an
              # entry of its own making (seen: "~51"), and FUSE may hand it
              # the killed process's last create after the next run began:
              # what is left beside the records is told, not failed.
              check_prefix "$what" "$dest" report
              continue
            fi
          fi
          check_prefix "$what" "$dest" no
        else
          dest=$root/c$n
          mkdir -p "$dest"
          cp "$work/old.varn" "$dest/a.varn"
          interrupt "$mode" "$fraction" "$span_c" create "$src" "$dest/a.varn"
          check_status "$what" "$mode"
          cmp -s "$dest/a.varn" "$work/old.varn" || cmp -s "$dest/a.varn" "$archive" ||
            fail "$what: the archive is neither the old nor the whole new one"
          if [[ $mode == SIGKILL ]]; then
            # A killed creation leaves its hidden temporary and the lock that
            # held it: without unnamed files wherever it is killed, with them
            # when the kill falls between naming the new archive and its
            # rename over the old. The next creation of that archive removes
            # them.
            "$varn" -q create "$src" "$dest/a.varn" || fail "$what: the next creation failed"
            left=$(ls -A "$dest" | grep -v '^a\.varn$' || true)
            if grep -q '^\.a\.varn\.[0-9]*-[0-9a-z-]*\.tmp$\|^\.varn-[0-9]*-[0-9a-z]\{10\}\.lock$' <<<"$left"; then
              fail "$what: the next creation left the killed one's temporary: $left"
            fi
            # fusefat may keep an entry of its own making from the killed
            # request; elsewhere nothing else may stay.
            [[ -z $left || -z $unnamed ]] || fail "$what: left behind: $left"
            [[ -z $left ]] || echo "$what: left beside the archive: $(tr '\n' ' ' <<<"$left")"
            continue
          fi
          left=$(ls -A "$dest")
          [[ $left == a.varn ]] || fail "$what: left behind: $left"
        fi
      done
    done
  done
  echo "$label: passed; ${ends[cancelled]:-0} runs cancelled, ${ends[killed]:-0} killed," \
    "${ends[finished]:-0} finished first (whole runs of ${span_x} and ${span_c} us)"
}

# On the temporary folder: a few hundred small files and one of 50 MiB.
src=$work/src
make_source "$src" 300 50
echo "old archive" >"$work/old.varn"
archive=$work/a.varn
"$varn" -q create "$src" "$archive"
names=$work/names
"$varn" list "$archive" | cut -f2- >"$names"
unnamed=yes
run_table "$work/tmp" "temporary folder" yes

# On FAT, which has no unnamed files. fusefat is slow to create files:
# fewer of them, and a smaller large one.
mkdir -p "$work/fat"
truncate -s 256M "$work/fat.img"
if mkfs.fat "$work/fat.img" >/dev/null 2>&1 &&
  fusefat -o rw+,use_ino "$work/fat.img" "$work/fat" >/dev/null 2>&1; then
  fat=$work/fat
  rm -rf "$src" "$archive"
  make_source "$src" 30 8
  "$varn" -q create "$src" "$archive"
  "$varn" list "$archive" | cut -f2- >"$names"
  unnamed=""
  # fusefat numbers the entries of its root 0: the runs work a level below.
  mkdir "$fat/sub"
  # Into new destinations only: fusefat hands a file's cluster to its
  # folder when the folder grows past a cluster beside files it already
  # holds (a plain program creating sixty files there shows it), which
  # the files of a destination filled before the run would meet.
  run_table "$fat/sub" "FAT through fusefat" no
else
  # Where every test must run (VARN_REQUIRE_ALL=1, as in CI), a missing
  # FAT is a failure.
  if [[ ${VARN_REQUIRE_ALL:-} == 1 ]]; then
    echo "FAT: missing here, and VARN_REQUIRE_ALL=1 requires every test to run: fusefat cannot mount here (no /dev/fuse?)" >&2
    exit 1
  fi
  echo "FAT: skipped, fusefat cannot mount here (no /dev/fuse?)"
fi
