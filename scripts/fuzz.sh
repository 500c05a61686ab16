#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them for a fixed time: four times the first argument in
# seconds (else VELMORA_FUZZ_SECONDS, else 60), shared evenly by the five targets, so that the whole run
# takes as long as it did when there were four. A longer run, e.g. twenty minutes in all:
#   scripts/fuzz.sh 300
# Seeds: the committed corpus under fuzz/corpus/ plus the generated game data when it has been built
# (VELMORA_GAME_DIR, else build/game, else build-rel/game). The growing corpus stays in build-fuzz/corpus/;
# findings are written to build-fuzz/findings/<target>/ and the run fails when there is one. Each target's
# single allocations are capped at what its reader may ever need (below), so a header that asks for a
# giant block is a finding even though the fuzzer's inputs are small.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-${VELMORA_FUZZ_SECONDS:-60}}"
out="$top/build-fuzz"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2
CXX=clang++ CC=clang cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_SDL=OFF -DVELMORA_TESTS=OFF >/dev/null
targets=(bitmap wave stage setting script)
cmake --build "$out" $(printf -- '--target fuzz_%s ' "${targets[@]}") -j"$jobs"
each=$((seconds * 4 / ${#targets[@]}))
[ "$each" -lt 1 ] && each=1

game=""
for candidate in "${VELMORA_GAME_DIR:-}" "$top/build/game" "$top/build-rel/game"; do
  if [ -n "$candidate" ] && [ -d "$candidate/bmp" ]; then
    game="$candidate"
    break
  fi
done

# Per target: the largest single allocation its reader may make (MB), and the longest input tried.
#   bitmap:  BMP_MAX_SIDE x BMP_MAX_SIDE rows + 1 MB of headers = 17 MB, the bitmap file cap
#   wave:    16 MB, the RIFF file cap (the samples are never more than the file)
#   stage:   1 MB: 584 + 512 x 512 bytes (257 KB), the largest grid the stage check accepts
#   setting: 1 MB: 64 KB, the settings file's read cap
#   script:  16 MB: a line of at most 64 KB, and an input of 128 KB holds few instructions
malloc_limit() {
  case "$1" in
    bitmap) echo 17 ;;
    wave) echo 16 ;;
    stage) echo 1 ;;
    setting) echo 1 ;;
    script) echo 16 ;;
  esac
}
max_len() {
  case "$1" in
    bitmap) echo 131072 ;;
    wave) echo 131072 ;;
    stage) echo 262728 ;;
    setting) echo 65536 ;;
    script) echo 131072 ;;
  esac
}

status=0
summary="$out/fuzz-summary.txt"
: >"$summary"
for target in "${targets[@]}"; do
  corpus="$out/corpus/$target"
  findings="$out/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$top/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  if [ -n "$game" ]; then
    case "$target" in
      bitmap) find "$game/bmp" "$game/icon" -name '*.bmp' -exec cp -n {} "$corpus/" \; 2>/dev/null || true ;;
      wave) find "$game/wave" -name '*.wav' -exec cp -n {} "$corpus/" \; 2>/dev/null || true ;;
      stage) find "$game/data" -name '*.bgd' -exec cp -n {} "$corpus/" \; 2>/dev/null || true ;;
      setting) cp -n "$game/Setting.ini" "$corpus/" 2>/dev/null || true ;;
      script) ;;  # the committed seeds hold a recording of real play
    esac
  fi
  echo "== fuzz_$target for ${each}s"
  log="$out/fuzz_$target.log"
  if ! "$out/fuzz/fuzz_$target" "$corpus" -dict="$top/fuzz/dict/$target.dict" -max_total_time="$each" \
      -max_len="$(max_len "$target")" -malloc_limit_mb="$(malloc_limit "$target")" -rss_limit_mb=2048 \
      -timeout=10 -use_value_profile=1 -print_final_stats=1 -artifact_prefix="$findings/" 2>"$log"; then
    echo "fuzz_$target found a problem:"; tail -n 40 "$log"; status=1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")"
  line="fuzz_$target: ${runs:-?} executions in ${each} s, peak RSS ${rss:-?} MB, corpus $(ls "$corpus" | wc -l) inputs"
  echo "$line" | tee -a "$summary"
done
exit $status
