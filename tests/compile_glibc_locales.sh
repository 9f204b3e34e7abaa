#!/usr/bin/env bash
# Compiles every locale of glibc's locale sources for UTF-8 with localedef,
# in parallel, into a directory that LOCPATH can name. Of each it keeps only
# LC_NUMERIC, all that printf's ' flag reads. What is already there is kept
# until a source changes, so each locale is compiled once per build tree. A
# locale that localedef refuses leaves NAME.failed with what localedef said,
# for the test to show; none is left out silently.
#
# Where the sources are glibc's own and Debian's locales-all is installed at
# the version of the locales package (so built from the same sources), a
# locale it holds in UTF-8 is copied from it instead: byte for byte what
# localedef makes, in a fraction of the time. GROUPING_PRECOMPILED_LOCALES
# names another directory of compiled locales to copy from; set and empty,
# none is used.
#
# Prints a line for each locale it compiles and one for those it copies;
# nothing when every locale is there already.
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

package_version() {
  dpkg-query -W -f '${db:Status-Status} ${Version}' "$1" 2>/dev/null || true
}
if [ -n "${GROUPING_PRECOMPILED_LOCALES+set}" ]; then
  precompiled=$GROUPING_PRECOMPILED_LOCALES
else
  precompiled=""
  # Only for the sources locales-all is built from, not for locales of
  # one's own that share a name with one of them.
  if [ "$(realpath "$sources")" = /usr/share/i18n/locales ] &&
      command -v dpkg-query >/dev/null; then
    all=$(package_version locales-all)
    if [ "${all%% *}" = installed ] && [ "$all" = "$(package_version locales)" ]; then
      precompiled=/usr/lib/locale
    fi
  fi
fi

# The directory a locale's name takes, into `dir`: aa_ER@saaho is
# aa_ER.UTF-8@saaho.
directory_of() {
  case $1 in
    *@*) dir="${1%@*}.UTF-8@${1#*@}" ;;
    *) dir="$1.UTF-8" ;;
  esac
}

# Copies the LC_NUMERIC of `name` from the precompiled locales, where they
# hold it in UTF-8 (as aa_DJ.utf8, or as aa_ER when that one is UTF-8).
copy_precompiled() {
  local name=$1 dir=$2 base=${1%@*} modifier="" candidate
  case $name in *@*) modifier="@${name#*@}" ;; esac
  for candidate in "$base.utf8$modifier" "$base$modifier"; do
    [ -f "$precompiled/$candidate/LC_NUMERIC" ] || continue
    [ "$(LOCPATH=$precompiled LC_ALL=$candidate locale charmap 2>/dev/null)" = UTF-8 ] || continue
    local work
    work=$(mktemp -d "$out/.work.XXXXXX")
    cp "$precompiled/$candidate/LC_NUMERIC" "$work/"
    rm -rf "${out:?}/$dir" "$out/$name.failed"
    mv -T "$work" "$out/$dir"
    return 0
  done
  return 1
}

# `count`: where this locale stands among those made, for the progress line.
compile() {
  local name=$1 count=$2 dir
  directory_of "$name"
  local work
  work=$(mktemp -d "$out/.work.XXXXXX")
  if I18NPATH=$(dirname "$sources") localedef -i "$name" -f UTF-8 "$work/all" \
      >"$work/log" 2>&1; then
    mkdir "$work/kept"
    mv "$work/all/LC_NUMERIC" "$work/kept/"
    rm -rf "${out:?}/$dir" "$out/$name.failed"
    mv -T "$work/kept" "$out/$dir"
    echo "glibc locales: compiled $name ($count)"
  else
    { echo "localedef exited with status $?:"; cat "$work/log"; } >"$out/$name.failed"
    echo "glibc locales: localedef refused $name ($count)"
  fi
  rm -rf "$work"
}
export -f compile directory_of
export sources out

# The same rule as the table's: every source with an LC_NUMERIC but i18n,
# the base that others copy from, and POSIX, another name of C.
mapfile -t names < <(grep -l '^LC_NUMERIC' "$sources"/* | xargs -n 1 basename |
  grep -vx -e i18n -e POSIX)
missing=()
copied=0
for name in "${names[@]}"; do
  directory_of "$name"
  [ -e "$out/$dir/LC_NUMERIC" ] && continue
  if [ -n "$precompiled" ] && copy_precompiled "$name" "$dir"; then
    copied=$((copied + 1))
    continue
  fi
  missing+=("$name")
done
if [ "$copied" -gt 0 ]; then
  echo "glibc locales: $copied of ${#names[@]} copied from the precompiled ones in $precompiled"
fi
if [ "${#missing[@]}" -gt 0 ]; then
  hint=""
  if [ -z "$precompiled" ] && [ "$(realpath "$sources")" = /usr/share/i18n/locales ]; then
    hint=" (Debian's locales-all would spare most of them)"
  fi
  echo "glibc locales: compiling ${#missing[@]} of ${#names[@]} with localedef, $jobs at a time$hint"
  for i in "${!missing[@]}"; do
    echo "${missing[$i]} $((i + 1))/${#missing[@]}"
  done | xargs -P "$jobs" -n 2 bash -c 'compile "$0" "$1"'
fi
