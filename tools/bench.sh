#!/usr/bin/env bash
# Builds the release preset and runs the performance suite: each figure, then a table of host/raw ratios.
# Extra arguments go to drune-bench (e.g. --benchmark_filter=Host/Static or --benchmark_min_time=0.01).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset release
cmake --build --preset release --target drune-bench
# Five repetitions by default; the ratio table takes the fastest of each (later arguments override).
exec build/release/bin/drune-bench --benchmark_repetitions=5 "$@"
