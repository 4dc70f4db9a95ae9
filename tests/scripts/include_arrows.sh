#!/usr/bin/env bash
# Every include in src/ and standin/ follows the arrows between the parts:
# a part (a folder of src/, such as render or gui/view) includes its own
# headers and those of the parts it uses, each as "<part>/<header>"; a platform-free file includes no header of a Windows
# half and no system header but the C++ library's and the compiler's
# intrinsics; the stand-in includes, of the program, only the format word,
# its palettes and the library interface. The halves are read from the
# build's parts/halves.txt, which cmake/sources.cmake writes.
set -euo pipefail
cd "$(dirname "$0")/../.."
halves_file=$1/parts/halves.txt

declare -A uses=(
  [image]=""
  [render]="image"
  [interp]="render image"
  [gui/input]=""
  [gui/settings]="image"
  [gui/view]="gui/settings render image"
  [gui/window]="gui/view gui/input gui/settings render image"
  [gui/thread]="gui/window gui/settings image"
  [console]="interp gui/thread image"
)
standin_may_include=" image/format_word.h image/palette.h interp/tvapi.h "

status=0
fail() {
  echo "$1"
  status=1
}

declare -A half_of
while read -r half path; do
  [ -f "$path" ] || fail "$halves_file names $path, which does not exist"
  half_of[$path]=$half
done <"$halves_file"
[ ${#half_of[@]} -gt 0 ] || fail "no halves read from $halves_file"

# The part of a program file: the folder of src/ that holds it.
part_of() {
  local relative=${1#src/}
  echo "${relative%/*}"
}

# Prints "line kind name" for each include of a file; kind is " or <.
includes_of() {
  grep -nE '^[[:space:]]*#[[:space:]]*include' "$1" |
    sed -E 's/^([0-9]+):[^<"]*([<"])([^">]*)[">].*/\1 \2 \3/' || true
}

check_program_include() {
  local file=$1 line=$2 kind=$3 name=$4
  local part
  part=$(part_of "$file")
  local half=${half_of[$file]}
  if [ "$kind" = "<" ]; then
    if [ "$half" = pure ] && ! [[ $name =~ ^[a-z_]+$ || $name == immintrin.h ]]; then
      fail "$file:$line: a platform-free file includes <$name>"
    fi
    return
  fi
  if ! [[ $name =~ ^([a-z]+(/[a-z]+)?)/[a-z0-9_]+\.h$ ]]; then
    fail "$file:$line: \"$name\" is not named as <part>/<header>"
    return
  fi
  local target_part=${BASH_REMATCH[1]}
  if [ "$target_part" != "$part" ] && ! [[ " ${uses[$part]-} " == *" $target_part "* ]]; then
    fail "$file:$line: $part includes $name, but does not use $target_part"
  elif [ ! -f "src/$name" ]; then
    fail "$file:$line: src/$name does not exist"
  elif [ "$half" = pure ] && [ "${half_of[src/$name]-}" != pure ]; then
    fail "$file:$line: a platform-free file includes $name, which is not platform-free"
  fi
}

check_standin_include() {
  local file=$1 line=$2 kind=$3 name=$4
  [ "$kind" = "<" ] && return
  [ -f "$(dirname "$file")/$name" ] && [[ $name != */* ]] && return
  [[ $standin_may_include == *" $name "* ]] ||
    fail "$file:$line: the stand-in includes $name"
}

while read -r file; do
  if [[ $file == src/* ]]; then
    part=$(part_of "$file")
    if [ -z "${uses[$part]+known}" ]; then
      fail "$file: $part is not a part of the program"
      continue
    fi
    if [ -z "${half_of[$file]-}" ]; then
      fail "$file: in no half of its part in cmake/sources.cmake"
      continue
    fi
    check=check_program_include
  else
    check=check_standin_include
  fi
  while read -r line kind name; do
    "$check" "$file" "$line" "$kind" "$name"
  done < <(includes_of "$file")
done < <(find src standin -name '*.h' -o -name '*.cpp' | sort)
exit $status
