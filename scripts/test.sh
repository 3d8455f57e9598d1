#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

cmake --preset tsan >/dev/null
# Only the threaded tests run under TSan; a missing target fails the build here, loudly.
cmake --build --preset tsan --target threads_tests
ctest --preset tsan
echo "all tests passed"
