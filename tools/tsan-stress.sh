#!/usr/bin/env bash
# Builds the instrument with ThreadSanitizer (JUCE included) in build-tsan/ and
# runs the thread stress test and the processor tests under it. Any data race
# report fails the run. Takes several minutes: JUCE is compiled once more.
#   tools/tsan-stress.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZQ48_TSAN=ON -DZQ48_BUILD_BENCH=OFF
cmake --build build-tsan --target thread_stress_test processor_tests

# Reports inside JUCE itself that are not ours to mend are listed, with reasons,
# in tools/tsan.supp. halt_on_error stops at the first report; exitcode makes it fail.
export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp halt_on_error=1 exitcode=66 second_deadlock_stack=1"
build-tsan/tests/realtime/thread_stress_test
build-tsan/tests/processor_tests
echo "ThreadSanitizer: no data race reported"
