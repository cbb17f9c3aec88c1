#!/usr/bin/env bash
# Sets up a Debian 12 machine for ZQ48, builds it and runs it or its tests.
#   ./build.sh run    install what is missing, build, start the standalone program
#   ./build.sh test   install what is missing, build, run every test: the thread
#                     stress test under ThreadSanitizer (build-tsan/), then CTest,
#                     then the fuzz targets for a bounded time (build-fuzz/)
#   ./build.sh tsan   the ThreadSanitizer part alone (tools/tsan-stress.sh)
#   ./build.sh fuzz   the fuzzing part alone (tools/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    g++ make ninja-build cmake pkg-config
    juce-modules-source juce-tools libxcursor-dev libjack-jackd2-dev
    libgtest-dev libbenchmark-dev
    fontconfig-config fonts-dejavu-core fonts-liberation xvfb xauth
    clang libclang-rt-14-dev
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
        ;;
    tsan)
        install_missing
        exec tools/tsan-stress.sh
        ;;
    fuzz)
        install_missing
        exec tools/fuzz.sh "${@:2}"
        ;;
    *)
        echo "usage: $0 run|test|tsan|fuzz" >&2
        exit 2
        ;;
esac
