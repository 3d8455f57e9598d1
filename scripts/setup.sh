#!/usr/bin/env bash
# Installs the Debian packages the build and tests need. Safe to run again: quiet when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev
  libsdl2-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
  fonts-dejavu-core fonts-material-design-icons-iconfont xvfb xauth xdotool
  # The browser build and its tests: emscripten (its compiler runs on node and needs acorn), tcl
  # for SQLite's single-file source, Debian's Chromium for the page tests.
  emscripten node-acorn tcl nodejs chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq >/dev/null
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The page tests' browser driver, at the version the lock file pins (it drives Debian's Chromium;
# it downloads no browser of its own).
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
want=$(node -p "require('$web_tests/package.json').dependencies['playwright-core']")
have=$(node -p "try { require('$web_tests/node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$want" != "$have" ]; then
  echo "setup: installing the page tests' node packages"
  npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error >/dev/null
fi
