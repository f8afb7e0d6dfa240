#!/usr/bin/env bash
# Builds the release preset and runs the performance suite: each figure, then a table of host/raw ratios.
# Extra arguments go to drune-bench (e.g. --benchmark_filter=Host/Static or --benchmark_min_time=0.01).
#
#   bash tools/bench.sh --callgrind [regex]
# instead counts instructions: each chosen figure (its name without the Host/ or Raw/ side matched against the
# extended regex; by default the figures that carry goals) runs on both sides under callgrind for fixed
# iteration counts, and a table gives host and raw instructions per call (per update, per start-up) and their
# ratio. Instructions do not move with the machine's load: a time ratio within the noise is decided by them.
# Each side runs three times (1 and 2 iterations to size the third, and N); what the runs share (start-up, the
# library's own work) cancels in the difference of the first and the last. Start-up figures count their
# teardown too; the memory figures are left out.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# DRUNE_BENCH names another drune-bench binary to measure (a copy kept from an earlier tree); nothing is built then.
BENCH=${DRUNE_BENCH:-build/release/bin/drune-bench}
if [[ -z "${DRUNE_BENCH:-}" ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target drune-bench
fi

if [[ "${1:-}" != "--callgrind" ]]; then
  # Seven repetitions in random order, so a busy spell of the machine falls on both sides alike; the ratio table
  # takes the median of each side and shows how far its repetitions spread (later arguments override).
  exec "$BENCH" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true "$@"
fi

command -v valgrind >/dev/null || { echo "bench.sh: --callgrind needs valgrind (Debian package valgrind)" >&2; exit 1; }
DEFAULT_FIGURES='^(Static0|Static1|Static3|StaticBool|StaticString|Instance1|InstanceHostArg|Overloads3|InstanceVector3Arg|ReturnHostObject|ReturnStructSame|ReturnStructNew|PropertyGet|PropertySet|Call0|Call2|GameFrame/10000|Components/1000)$'
FILTER="${2:-$DEFAULT_FIGURES}"
# About this many instructions go into the measured difference of each side (a few seconds under callgrind).
BUDGET=${DRUNE_CALLGRIND_BUDGET:-150000000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Instructions of one whole run of one figure with n iterations; the units per iteration land in $WORK/units.
run_once() {
  local name=$1 n=$2
  DRUNE_BENCH_ITERATIONS=$n valgrind --tool=callgrind --callgrind-out-file="$WORK/cg.out" \
    "$BENCH" --benchmark_filter="^${name}(/iterations:[0-9]+)?\$" --benchmark_out="$WORK/run.json" --benchmark_out_format=json \
    >"$WORK/run.log" 2>&1 || { cat "$WORK/run.log" >&2; return 1; }
  grep -o '"units_per_iteration": [0-9.e+-]*' "$WORK/run.json" | head -n 1 | awk '{print $2}' >"$WORK/units"
  [[ -s "$WORK/units" ]] || echo 1 >"$WORK/units"
  awk '/^totals:/ {print $2; exit}' "$WORK/cg.out"
}

# Instructions per unit of one side's figure.
per_unit() {
  local name=$1 i1 i2 per n in units
  i1=$(run_once "$name" 1)
  i2=$(run_once "$name" 2)
  per=$((i2 - i1))
  ((per > 0)) || per=1
  n=$((1 + BUDGET / per))
  ((n >= 3)) || n=3
  in=$(run_once "$name" "$n")
  units=$(cat "$WORK/units")
  awk -v a="$i1" -v b="$in" -v n="$n" -v u="$units" 'BEGIN {printf "%.1f", (b - a) / ((n - 1) * u)}'
}

# The scaling family (a regex naming Scale/ kinds): each kind and count runs once, callgrind counting only what the
# figure measures (its frames, or its one-shot runs); counts from DRUNE_SCALE_N, by default 1,000 and 10,000.
if [[ "$FILTER" == *Scale/* ]]; then
  export DRUNE_SCALE_N=${DRUNE_SCALE_N:-1000,10000}
  mapfile -t SCALES < <("$BENCH" --benchmark_list_tests | grep -E '^Scale/' | grep -E -- "$FILTER" || true)
  ((${#SCALES[@]} > 0)) || { echo "bench.sh: no scale figure matches '$FILTER'" >&2; exit 1; }
  printf '\nInstructions per object of a frame (one-shot kinds: of one whole run, per item), callgrind.\n'
  printf '%-40s %16s %10s\n' figure instructions exponent
  prev_kind='' prev_n=0 prev_total=0
  for name in "${SCALES[@]}"; do
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$WORK/cg.out" "$BENCH" \
      --benchmark_filter="^${name}\$" --benchmark_out="$WORK/run.json" --benchmark_out_format=json \
      >"$WORK/run.log" 2>&1 || { cat "$WORK/run.log" >&2; exit 1; }
    total=$(awk '/^totals:/ {print $2; exit}' "$WORK/cg.out")
    units=$(grep -o '"scale_units": [0-9.e+-]*' "$WORK/run.json" | head -n 1 | awk '{print $2}')
    kind=$(cut -d/ -f2 <<<"$name")
    n=$(cut -d/ -f3 <<<"$name")
    cur=$(awk -v t="$total" -v u="${units:-1}" 'BEGIN {printf "%.1f", t / u}')
    exponent=-
    if [[ "$kind" == "$prev_kind" ]]; then
      exponent=$(awk -v a="$prev_total" -v b="$cur" -v m="$prev_n" -v k="$n" 'BEGIN {printf "%.2f", log(b / a) / log(k / m)}')
    fi
    awk -v c="$cur" -v n="$n" -v f="Scale/$kind/$n" -v e="$exponent" 'BEGIN {printf "%-40s %16.1f %10s\n", f, c / n, e}'
    prev_kind=$kind prev_n=$n prev_total=$cur
  done
  exit 0
fi

mapfile -t FIGURES < <("$BENCH" --benchmark_list_tests | sed -n 's#^Host/##p' | grep -E -- "$FILTER" || true)
if ((${#FIGURES[@]} == 0)); then
  echo "bench.sh: no figure matches '$FILTER'" >&2
  exit 1
fi
mapfile -t RAWS < <("$BENCH" --benchmark_list_tests | sed -n 's#^Raw/##p')

printf '\nInstructions per call (callgrind, release build, fixed iteration counts).\n'
printf '%-28s %12s %12s %8s\n' figure host raw ratio
for figure in "${FIGURES[@]}"; do
  [[ "$figure" == Memory* ]] && continue
  host=$(per_unit "Host/$figure")
  if printf '%s\n' "${RAWS[@]}" | grep -qxF -- "$figure"; then
    raw=$(per_unit "Raw/$figure")
    ratio=$(awk -v h="$host" -v r="$raw" 'BEGIN {printf (r > 0 ? "%.2fx" : "-"), h / r}')
  else
    raw=-
    ratio=-
  fi
  printf '%-28s %12s %12s %8s\n' "$figure" "$host" "$raw" "$ratio"
done
