#!/usr/bin/env bash
# Installs the Debian packages the build and tests need. Safe to run again: quiet when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev
  libsdl2-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
  fonts-dejavu-core fonts-material-design-icons-iconfont xvfb xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq >/dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
