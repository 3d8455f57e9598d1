#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and the browser build in
# Chromium.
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

# The browser build: its libraries are built once per clone (build/web-deps), then the page tests.
cmake --preset web >/dev/null
cmake --build --preset web
node --test tests/web/
echo "all tests passed"
