#!/usr/bin/env bash
# Compiles every locale of glibc's locale sources for UTF-8 with localedef,
# in parallel, into a directory that LOCPATH can name. Of each it keeps only
# LC_NUMERIC, all that printf's ' flag reads. What is already there is kept
# until a source changes, so each locale is compiled once per build tree. A
# locale that localedef refuses leaves NAME.failed with what localedef said,
# for the test to show; none is left out silently.
#
# Usage: compile_glibc_locales.sh SOURCES_DIR OUTPUT_DIR [JOBS]
set -euo pipefail
sources=$1
out=$2
jobs=${3:-$(nproc)}
mkdir -p "$out"
stamp=$out/.sources-stamp
if [ -e "$stamp" ] && [ -n "$(find "$sources" -newer "$stamp" -print -quit)" ]; then
  find "$out" -mindepth 1 -delete
fi
touch "$stamp"

compile() {
  local name=$1 dir
  case $name in
    *@*) dir="${name%@*}.UTF-8@${name#*@}" ;;
    *) dir="$name.UTF-8" ;;
  esac
  [ -e "$out/$dir/LC_NUMERIC" ] && return 0
  local work
  work=$(mktemp -d "$out/.work.XXXXXX")
  if I18NPATH=$(dirname "$sources") localedef -i "$name" -f UTF-8 "$work/all" \
      >"$work/log" 2>&1; then
    mkdir "$work/kept"
    mv "$work/all/LC_NUMERIC" "$work/kept/"
    rm -rf "${out:?}/$dir" "$out/$name.failed"
    mv -T "$work/kept" "$out/$dir"
  else
    { echo "localedef exited with status $?:"; cat "$work/log"; } >"$out/$name.failed"
  fi
  rm -rf "$work"
}
export -f compile
export sources out

# The same rule as the table's: every source with an LC_NUMERIC but i18n,
# the base that others copy from, and POSIX, another name of C.
grep -l '^LC_NUMERIC' "$sources"/* | xargs -n 1 basename |
  grep -vx -e i18n -e POSIX |
  xargs -P "$jobs" -n 1 bash -c 'compile "$0"'
