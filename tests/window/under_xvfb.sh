#!/bin/sh
# Runs a window test on a virtual X display; skipped (exit 77) where Xvfb is not installed.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is missing (Debian's xvfb package)"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
