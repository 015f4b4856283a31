#!/usr/bin/env bash
# Fresh machine to a running pattern editor: packages, build, start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh
exec ./build/bin/sockpaint "$@"
