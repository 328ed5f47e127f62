#!/bin/sh
# Runs page_check.mjs in node. Exit 77 (skipped) only when node or chromium
# is not installed; a missing node_modules is a failure, since
# scripts/setup-web-test.sh installs it (npm ci in tests/geofind/cli/web).
here=$(dirname "$0")
if ! command -v node >/dev/null 2>&1; then
  echo "SKIP: node is not installed (scripts/setup.sh installs it)"
  exit 77
fi
if [ -z "$CHROMIUM" ]; then
  for name in chromium chromium-browser; do
    CHROMIUM=$(command -v $name 2>/dev/null) && break
  done
fi
if [ -z "$CHROMIUM" ] || [ ! -x "$CHROMIUM" ]; then
  echo "SKIP: chromium is not installed (set CHROMIUM to its path, or run scripts/setup.sh)"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "FAIL: $here/node_modules lacks playwright-core: run scripts/setup-web-test.sh (npm ci in tests/geofind/cli/web)"
  exit 1
fi
export CHROMIUM
exec node "$here/page_check.mjs"
