#!/usr/bin/env bash
# Builds the sample-page generator with the build machine's compiler and
# writes the sample pages into FOLDER.
#   make_samples.sh FOLDER
set -euo pipefail
folder=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$folder"
c++ -std=c++17 -O2 -o "$folder/make_samples" "$here/make_samples.cpp"
"$folder/make_samples" "$folder"
rm -f "$folder/make_samples"
