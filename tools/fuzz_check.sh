#!/usr/bin/env bash
# Builds every libFuzzer target with clang into build-fuzz (the whole client and its libraries under AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage) and runs each a few seconds from its seeds, in parallel, so
# that the fuzz build cannot rot. Reads the interface files of the main build (build/bin/media, made by setup.sh).
# FUZZ_SECONDS sets the length of each run (5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
media=$PWD/build/bin/media
if [ ! -d "$media" ]; then
    echo "fuzz_check: $media is missing; run tools/setup.sh first" >&2
    exit 1
fi
# The build's own programs (code generators, sample data tools) run sanitized too; their leaks at exit are no fault.
export ASAN_OPTIONS=detect_leaks=0
mkdir -p build-fuzz
cmake -G Ninja -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DSH_FUZZ=ON -DSH_SANITIZE=ON -DSH_FUZZ_SECONDS="$seconds" \
    -DSH_FUZZ_MEDIA="$media" > build-fuzz/configure.log
mapfile -t targets < <(cmake --build build-fuzz --target help | grep -oE '^fuzz_[A-Za-z0-9_]+' | sort -u)
if [ "${#targets[@]}" = 0 ]; then
    echo "fuzz_check: no fuzz target configured" >&2
    exit 1
fi
echo "fuzz_check: building ${targets[*]}"
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
cd build-fuzz
ctest --output-on-failure -j"$(nproc)" -L '^fuzz$'
