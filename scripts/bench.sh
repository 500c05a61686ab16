#!/usr/bin/env bash
# Builds the benchmarks and measuring programs in build-bench (-DVELMORA_BENCH=ON) and runs every
# measurement of the game's speed, pacing, processor use, start-up and memory, printing the figures with
# the machine they come from. Nothing here passes or fails: these are measurements, not tests. Run it on
# an otherwise idle machine; timing figures are medians of repeated runs.
#
#   scripts/bench.sh
#
# VELMORA_BENCH_REPETITIONS (default 5) sets the repetitions of each benchmark, VELMORA_JOBS the build's
# parallel jobs (default: all processors).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
build="$top/build-bench"
jobs="${VELMORA_JOBS:-$(nproc)}"
reps="${VELMORA_BENCH_REPETITIONS:-5}"
results="$build/bench-results"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "== Build (RelWithDebInfo, as the game is built to be played)"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCH=ON -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target velmora velmora_data velmora-replay velmora-autopilot \
  velmora-bench-frame velmora-bench-memory velmora-bench-present velmora-bench-pacing velmora-bench-startup \
  velmora-bench-run >/dev/null
mkdir -p "$results"

echo
echo "== Machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread|CPU max MHz|CPU MHz|L2 cache|L3 cache)' | sed 's/  */ /g'
echo "Memory: $(free -m | awk '/^Mem:/ { print $2 " MB" }'); kernel $(uname -r); SDL $(pkg-config --modversion sdl2);" \
  "$(c++ --version | head -n 1)"
echo "Load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

bench_args=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_out_format=json)

echo
echo "== Play frame, translucent copy, smoothing (memory device)"
"$build/bin/velmora-bench-frame" "${bench_args[@]}" --benchmark_out="$results/frame.json" ||
  echo "(velmora-bench-frame failed)"

echo
echo "== Presentation (SDL device, under a virtual X server)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/velmora-bench-present" "${bench_args[@]}" \
  --benchmark_out="$results/present.json" || echo "(velmora-bench-present failed)"

echo
echo "== Frame pacing: the game's pacer and wait call on the SDL device's clock, 1000 frames, three runs"
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in 1 2 3; do
  "$build/bin/velmora-bench-pacing" --frames 1000 || echo "(velmora-bench-pacing failed)"
done
echo "The same with the last millisecond slept in steps of 0.2 ms instead of spun:"
"$build/bin/velmora-bench-pacing" --frames 1000 --wait sleep || echo "(velmora-bench-pacing failed)"

echo
echo "== Processor use of the running game: the title at rest under a virtual X server, 10 s, three runs"
for _ in 1 2 3; do
  "$top/bench/game_cpu.sh" "$build/game" 10 5 || echo "(game_cpu.sh failed)"
done

echo
echo "== Start-up: process start to the first presented frame, on a bare X server and with a window manager"
"$top/bench/startup.sh" "$build" 7 || echo "(startup.sh failed)"
"$top/bench/startup.sh" "$build" 7 openbox || echo "(startup.sh with openbox failed)"

echo
echo "== Memory: the game's own allocations and resident memory from stage to stage (memory device)"
"$build/bin/velmora-bench-memory" || echo "(velmora-bench-memory failed)"

echo
echo "== Memory: peak resident memory of velmora-replay over a 100,000-frame run"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
cp -r "$build/game/." "$data/"
rm -f "$data/user_data/Record.dat" "$data/velmora"
# A game played by the autopilot (stages cleared, then the game lost and the title again), and the rest
# of the 100,000 frames wherever that leaves the game.
"$build/bin/velmora-autopilot" --data "$data" --clock 4242 --until record --stages 40 --frames 100000 \
  >"$data/run.txt" 2>"$results/autopilot.txt" || true
tail -n 1 "$results/autopilot.txt"
rm -f "$data/user_data/Record.dat"
for trace in none /dev/null; do
  trace_args=()
  [ "$trace" != none ] && trace_args=(--trace "$trace")
  "$build/bin/velmora-bench-run" "$build/bin/velmora-replay" --data "$data" --input "$data/run.txt" --frames 100000 \
    "${trace_args[@]}" >/dev/null 2>"$results/replay-run.txt" || true
  echo "velmora-replay --frames 100000 (trace: $trace): $(grep -o 'wall_s=.*' "$results/replay-run.txt")"
  rm -f "$data/user_data/Record.dat"
done

echo
echo "Benchmark results as JSON: $results"
