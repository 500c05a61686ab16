#!/usr/bin/env bash
# Builds the benchmarks and measuring programs in build-bench (-DVELMORA_BENCH=ON) and runs every
# measurement of the game's speed, pacing, processor use, start-up and memory, printing the figures with
# the machine they come from. Nothing here passes or fails: these are measurements, not tests. Run it on
# an otherwise idle machine; timing figures are medians of repeated runs.
#
#   scripts/bench.sh
#
# VELMORA_BENCH_REPETITIONS (default 5) sets the repetitions of each benchmark, VELMORA_JOBS the build's
# parallel jobs (default: all processors), VELMORA_AUDIO_SECONDS the length of the sound run under load
# (default 600).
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
  velmora-bench-audio velmora-bench-run >/dev/null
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
echo "== Presentation: the whole present in a real window under a virtual X server, each way, two screens"
for screen in 1280x960 1920x1080; do
  for path in surface texture; do
    # The texture path's pieces once; the whole presents everywhere.
    filter='BM_Present|BM_ScaleOnly'
    [ "$path/$screen" = texture/1280x960 ] && filter='.'
    echo "-- VELMORA_PRESENT=$path, screen $screen"
    VELMORA_PRESENT="$path" xvfb-run -a -s "-screen 0 ${screen}x24" "$build/bin/velmora-bench-present" \
      "${bench_args[@]}" --benchmark_filter="$filter" --benchmark_out="$results/present-$path-$screen.json" ||
      echo "(velmora-bench-present failed)"
  done
done

echo
echo "== Frame pacing: 10,000 frames of the real game (the title) under a virtual X server"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/velmora-bench-pacing" --loop game --frames 10000 ||
  echo "(velmora-bench-pacing failed)"
echo "The game's pacer alone, 1000 frames: the device's wait, then the wait it had before (sleep while 2 ms"
echo "or more remain, then give the processor away until the millisecond clock moves on):"
for wait in device old; do
  "$build/bin/velmora-bench-pacing" --loop pacer --frames 1000 --wait "$wait" | tail -n 2 ||
    echo "(velmora-bench-pacing failed)"
done

echo
echo "== Processor use of the running game, full screen: the title's ripple, play (keys sent through the"
echo "   X server), the title at rest"
for screen in 1280x960 1920x1080; do
  "$top/bench/game_cpu.sh" --screen "$screen" --runs 3 "$build/game" | sed -n '/^medians/,$p' ||
    echo "(game_cpu.sh failed)"
done

echo
echo "== Sound: from the play to its first sample leaving the mixer; a minute on the machine as it is, then"
echo "   ${VELMORA_AUDIO_SECONDS:-600} s with both cores kept busy by two spinning processes"
"$build/bin/velmora-bench-audio" --seconds 60 || echo "(velmora-bench-audio failed)"
busy=()
trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
for _ in 1 2; do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
"$build/bin/velmora-bench-audio" --seconds "${VELMORA_AUDIO_SECONDS:-600}" || echo "(velmora-bench-audio failed)"
kill "${busy[@]}" 2>/dev/null || true
wait "${busy[@]}" 2>/dev/null || true
trap - EXIT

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
# The trace goes to a file, as every output of the tool does (it writes no devices such as /dev/null).
for trace in none "$data/trace.jsonl"; do
  trace_args=()
  [ "$trace" != none ] && trace_args=(--trace "$trace")
  "$build/bin/velmora-bench-run" "$build/bin/velmora-replay" --data "$data" --input "$data/run.txt" --frames 100000 \
    "${trace_args[@]}" >/dev/null 2>"$results/replay-run.txt" || true
  echo "velmora-replay --frames 100000 (trace: ${trace##*/}): $(grep -o 'wall_s=.*' "$results/replay-run.txt")"
  rm -f "$data/user_data/Record.dat" "$data/trace.jsonl"
done

echo
echo "Benchmark results as JSON: $results"
