#!/usr/bin/env bash
# Installs the page test's browser driver (tests/geofind/cli/web/node_modules) exactly as
# its lock file says, from the npm registry. Only the tests need it, so the
# build and the demo never reach the network for it; it runs again only when
# the lock file has changed since the last install.
set -euo pipefail
web=$(cd "$(dirname "$0")/../tests/geofind/cli/web" && pwd)
installed="$web/node_modules/.package-lock.json"
if [ -f "$installed" ] && [ "$installed" -nt "$web/package-lock.json" ]; then
  exit 0
fi
(cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
