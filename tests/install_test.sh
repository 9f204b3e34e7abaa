#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, then builds and runs a small
# consumer against it, once through find_package and once through pkg-config.
set -euo pipefail
build_dir=$1 source_dir=$2
read -ra cxx_flags <<<"${4:-}"  # the flags the library was built with
expected="1,234,567 12,345.678"
expected_fmt=$'1,234,567|   -1.234,50|12\xe2\x80\xaf345****'  # U+202F

# A directory of its own, so that runs at the same time never meet.
mkdir -p "$3"
work=$(mktemp -d "$3/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
# fast_float is the library's own business: nothing installed names it.
if find "$work/prefix" -type f \( -name '*.hpp' -o -name '*.cmake' -o -name '*.pc' \) \
    -exec grep -li 'fast_float\|fastfloat' {} +; then
  echo "the installed files above name fast_float"
  exit 1
fi

cmake -S "$source_dir/tests/consumer" -B "$work/cmake-build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="${4:-}" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
got=$("$work/cmake-build/consumer")
[ "$got" = "$expected" ] || { echo "find_package consumer printed: $got"; exit 1; }
if [ -x "$work/cmake-build/fmt_consumer" ]; then
  got=$("$work/cmake-build/fmt_consumer")
  [ "$got" = "$expected_fmt" ] || { echo "find_package fmt consumer printed: $got"; exit 1; }
  echo "find_package fmt consumer printed: $got"
else
  echo "find_package found no fmt: fmt consumer skipped"
fi

pc_dir=$(dirname "$(find "$work/prefix" -name grouping.pc)")
read -ra flags <<<"$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs grouping)"
c++ "${cxx_flags[@]}" "$source_dir/tests/consumer/main.cpp" "${flags[@]}" -o "$work/pkg-config-consumer"
got=$("$work/pkg-config-consumer")
[ "$got" = "$expected" ] || { echo "pkg-config consumer printed: $got"; exit 1; }
echo "both consumers printed: $got"

if PKG_CONFIG_PATH=$pc_dir pkg-config --exists fmt; then
  read -ra flags <<<"$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs grouping fmt)"
  c++ "${cxx_flags[@]}" "$source_dir/tests/consumer/fmt_main.cpp" "${flags[@]}" -o "$work/pkg-config-fmt-consumer"
  got=$("$work/pkg-config-fmt-consumer")
  [ "$got" = "$expected_fmt" ] || { echo "pkg-config fmt consumer printed: $got"; exit 1; }
  echo "pkg-config fmt consumer printed: $got"
else
  echo "pkg-config knows no fmt: fmt consumer skipped"
fi
