#!/usr/bin/env bash
# Builds the project and runs geofind on the bundled sample town.
set -euo pipefail
exec "$(dirname "$0")/../geofind/cli/demo.sh" "$@"
