#!/usr/bin/env bash
# Sets up a Debian 12 machine for ZQ48, builds it and runs it or its tests.
#   ./build.sh run    install what is missing, build, start the standalone program
#   ./build.sh test   install what is missing, build, run every test: the thread
#                     stress test under ThreadSanitizer (build-tsan/), then CTest,
#                     then the fuzz targets for a bounded time (build-fuzz/),
#                     then the Windows build and its tests under wine (build-win/)
#   ./build.sh tsan   the ThreadSanitizer part alone (tools/tsan-stress.sh)
#   ./build.sh fuzz   the fuzzing part alone (tools/fuzz.sh)
#   ./build.sh windows  cross-build the Windows deliverables into build-win/:
#                     ZQ48.vst3 (the bundle) and ZQ48.exe (the standalone program)
#   ./build.sh windows-test  the Windows deliverables and their test programs,
#                     run under wine (engine, processor, the VST3 in a host)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    g++ make ninja-build cmake pkg-config
    juce-modules-source juce-tools libxcursor-dev libjack-jackd2-dev
    libgtest-dev libbenchmark-dev
    fontconfig-config fonts-dejavu-core fonts-liberation xvfb xauth
    clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    binutils-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev wine wine64
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build
}

# The Windows deliverables, cross-built with MinGW-w64 against Debian's JUCE
# (whose CMake package a cross build does not find by itself), with libpng and
# libjpeg built for Windows from Debian's sources (tools/win-deps.sh).
windows_build() {
    tools/win-deps.sh build-win/deps
    local juce_dir
    juce_dir="$(dirname "$(find /usr/lib -path '*/cmake/JUCE-7.0.5/JUCEConfig.cmake' -print -quit)")"
    cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DJUCE_DIR="$juce_dir" \
        -DZQ48_BUILD_BENCH=OFF "$@"
    cmake --build build-win --target ZQ48_VST3 ZQ48_Standalone
    local artefacts=build-win/targets/ZQ48_artefacts/Release
    rm -rf build-win/ZQ48.vst3
    cp -r "$artefacts/VST3/ZQ48.vst3" build-win/
    cp "$artefacts/Standalone/ZQ48.exe" build-win/
    echo "Windows deliverables: build-win/ZQ48.vst3 build-win/ZQ48.exe"
}

# The Windows test programs under 64-bit wine, in a wine prefix of the build's
# own (build-win/wine, as the toolchain file sets it), on one X display for
# the whole run (tools/win-ctest.sh).
windows_test() {
    windows_build "$@"
    cmake --build build-win
    xvfb-run -a -s "-screen 0 1280x1024x24" tools/win-ctest.sh
}

case "${1:-}" in
    run)
        install_missing
        build
        exec build/targets/ZQ48_artefacts/Release/Standalone/ZQ48 "${@:2}"
        ;;
    test)
        install_missing
        tools/tsan-stress.sh
        build
        ctest --test-dir build --output-on-failure -j "$(nproc)"
        tools/fuzz.sh
        windows_test
        ;;
    tsan)
        install_missing
        exec tools/tsan-stress.sh
        ;;
    fuzz)
        install_missing
        exec tools/fuzz.sh "${@:2}"
        ;;
    windows)
        install_missing
        windows_build "${@:2}"
        ;;
    windows-test)
        install_missing
        windows_test "${@:2}"
        ;;
    *)
        echo "usage: $0 run|test|tsan|fuzz|windows|windows-test" >&2
        exit 2
        ;;
esac
