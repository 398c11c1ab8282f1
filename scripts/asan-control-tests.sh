#!/usr/bin/env bash
# Builds the control's by-name interface tests with AddressSanitizer in a build folder of their
# own and runs them: a member that reads or writes past an argument buffer fails here even
# where the plain build happens to survive it. Not part of the regular test run (it rebuilds
# the control with instrumentation, which takes a while and a good deal of disk).
#
#   scripts/asan-control-tests.sh                  # every control automation test
#   scripts/asan-control-tests.sh test_control_automation_add   # just these targets
#
# VT_ASAN_BUILD_DIR chooses the folder (default build-asan); delete it when done.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${VT_ASAN_BUILD_DIR:-$ROOT/build-asan}
JOBS=${VT_JOBS:-2}

TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
    TARGETS=(test_control_automation test_control_automation_members
        test_control_automation_files test_control_automation_print
        test_control_automation_objects test_control_automation_select
        test_control_automation_add)
fi

LAUNCHER=()
if command -v ccache >/dev/null; then
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DVT_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    "${LAUNCHER[@]}" \
    -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=address -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-O1 -g -fsanitize=address -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address"
cmake --build "$BUILD" --parallel "$JOBS" --target "${TARGETS[@]}"

# The tests keep their application object to the end of the process on purpose: leaks are not
# what this run looks for. Some tests ask for a picture too large for memory and expect the
# control's out-of-memory path, so a failed allocation must return null as it does unchecked.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:allocator_may_return_null=1}
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${TARGETS[@]}"; do
    exe=$(find "$BUILD/tests" -type f -name "$t" -perm -u+x | head -n 1)
    echo "== $t"
    "$exe" --gtest_brief=1 || status=1
done
exit $status
