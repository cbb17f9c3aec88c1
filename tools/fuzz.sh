#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and the
# check for signed integers that overflow (JUCE included) in build-fuzz/ and
# runs each for a bounded time, starting from its seed corpus in
# tests/fuzz/corpus (the preset reader also from the factory presets). A crash, a sanitizer report or a broken round trip fails the run;
# the input that caused it is left in build-fuzz/.
#   tools/fuzz.sh [seconds per target, default 45]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-45}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZQ48_FUZZ=ON -DZQ48_BUILD_TESTS=OFF -DZQ48_BUILD_BENCH=OFF
cmake --build build-fuzz --target fuzz_patch_reader fuzz_host_state

run() {
    local target="$1"
    shift
    local corpus
    corpus="$(mktemp -d)"
    cp "$@" "$corpus"/
    # A small stack, so that input nesting deep enough to matter on any
    # host's thread would overflow here rather than pass unseen.
    (
        ulimit -s 1024
        "build-fuzz/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=20000 \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/$target-"
    ) || { rm -rf "$corpus"; echo "$target failed" >&2; exit 1; }
    rm -rf "$corpus"
}

run fuzz_patch_reader tests/fuzz/corpus/patch_reader/* resources/presets/*.json
run fuzz_host_state tests/fuzz/corpus/host_state/*
echo "Fuzzing: no crash, no sanitizer report, every round trip held"
