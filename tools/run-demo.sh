#!/usr/bin/env bash
# Sets the machine up, builds the player and runs the bundled demo game through it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target drune-player
exec build/release/bin/drune-player --package examples/demo --data build/demo-data "$@"
