#!/usr/bin/env bash
# Sets up, builds and runs the game. Extra arguments go to citydrive (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target citydrive
exec ./build/release/app/citydrive "$@"
