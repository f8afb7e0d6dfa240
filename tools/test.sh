#!/usr/bin/env bash
# Sets the machine up, then builds and tests three times: the release build, the address/UB-sanitizer build (its
# tests include a short run of every fuzz target over its seed corpus), and the threaded suites under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh

cmake --preset release
cmake --build --preset release
ctest --preset release

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

# ThreadSanitizer and AddressSanitizer cannot share a build: the threaded suites (script host and dispatcher,
# background runtime, application) get one of their own.
cmake --preset tsan
cmake --build --preset tsan
for suite in test_host test_bindings_manual test_app; do
  DRUNE_SOURCE_DIR="$PWD" TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "build/tsan/bin/$suite" --gtest_brief=1
done
