#!/usr/bin/env bash
# Builds qxskin and shows a skin package going both ways: the example skin's folder is packed
# into a package, and the package is unpacked again with the program's own scanner.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages cmake ninja-build g++ libgtest-dev libbenchmark-dev

cmake --preset native >/dev/null
cmake --build --preset native --target qxskin >/dev/null
qxskin=build/native/tools/qxskin/qxskin
out=build/run
rm -rf "$out" && mkdir -p "$out"

"$qxskin" pack examples/minimal -o "$out/minimal.qxs"
"$qxskin" unpack "$out/minimal.qxs" "$out/unpacked"
diff -r examples/minimal "$out/unpacked" && echo "the unpacked files are the sources, byte for byte"
ls -l "$out/minimal.qxs" "$out/unpacked"
