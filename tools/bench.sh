#!/usr/bin/env bash
# Builds the release preset and runs the performance suite: each figure, then a table of host/raw ratios.
# Extra arguments go to drune-bench (e.g. --benchmark_filter=Host/Static or --benchmark_min_time=0.01).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset release
cmake --build --preset release --target drune-bench
# Seven repetitions in random order, so a busy spell of the machine falls on both sides alike; the ratio table
# takes the median of each side and shows how far its repetitions spread (later arguments override).
exec build/release/bin/drune-bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true "$@"
