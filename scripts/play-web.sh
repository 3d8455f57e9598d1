#!/usr/bin/env bash
# Sets up, builds the browser build and serves it on port 8080 (PORT=N for another), for a phone
# on the same network: open the address printed below in its browser.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web

port="${PORT:-8080}"
echo
echo "Open one of these in the phone's browser (same network), or http://localhost:$port/ here:"
for ip in $(hostname -I 2>/dev/null); do
  case "$ip" in *:*) continue ;; esac
  echo "  http://$ip:$port/"
done
echo "Ctrl+C stops the server."
exec node app/web/serve.js build/web --host 0.0.0.0 --port "$port"
