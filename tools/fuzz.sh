#!/usr/bin/env bash
# Longer, randomly seeded fuzzing than the test suite's fixed short runs: builds the sanitizer preset's fuzz
# targets and runs each for a time budget over its seed corpus and a corpus kept between runs.
#   bash tools/fuzz.sh [seconds per target, default 300] [target name ...]   e.g. bash tools/fuzz.sh 60 uri sql_results
# New inputs gather in build/sanitize/fuzz-long/<name>/corpus; an input that fails is saved beside it. Copy a
# failing input into tests/fuzz/<name>/corpus once it is fixed, so the test suite keeps trying it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"
seconds="${1:-300}"
shift || true

names=("$@")
if ((${#names[@]} == 0)); then
  for dir in tests/fuzz/*/; do
    [ -d "$dir/corpus" ] && names+=("$(basename "$dir")")
  done
fi

cmake --preset sanitize >/dev/null
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
cmake --build --preset sanitize -j"${FUZZ_JOBS:-6}" --target "${targets[@]}"

failed=()
for name in "${names[@]}"; do
  work="$root/build/sanitize/fuzz-long/$name"
  mkdir -p "$work/corpus"
  echo "== fuzz_$name for ${seconds}s"
  if ! (cd "$work" && "$root/build/sanitize/bin/fuzz_$name" "$work/corpus" "$root/tests/fuzz/$name/corpus" \
          -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
          -artifact_prefix="$work/"); then
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "failed: ${failed[*]} (inputs in build/sanitize/fuzz-long/<name>/)" >&2
  exit 1
fi
