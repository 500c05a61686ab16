#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time (seconds, default 60).
# Seeds: the committed corpus under fuzz/corpus/ plus the generated game data when it has been built
# (build/game). Findings are written to build-fuzz/findings/<target>/; the run fails when there is one.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="$top/build-fuzz"
CXX=clang++ CC=clang cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_SDL=OFF -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$out" --target fuzz_bitmap fuzz_wave fuzz_stage fuzz_setting -j"$(nproc)"

game="$top/build/game"
status=0
for target in bitmap wave stage setting; do
  corpus="$out/corpus/$target"
  findings="$out/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$top/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  if [ -d "$game" ]; then
    case "$target" in
      bitmap) find "$game/bmp" "$game/icon" -name '*.bmp' -exec cp -n {} "$corpus/" \; 2>/dev/null || true ;;
      wave) find "$game/wave" -name '*.wav' -exec cp -n {} "$corpus/" \; 2>/dev/null || true ;;
      stage) find "$game/data" -name '*.bgd' -exec cp -n {} "$corpus/" \; 2>/dev/null || true ;;
      setting) cp -n "$game/Setting.ini" "$corpus/" 2>/dev/null || true ;;
    esac
  fi
  echo "== fuzz_$target for ${seconds}s"
  # The readers never need more than a few times their input; a giant allocation is a finding.
  if ! "$out/fuzz/fuzz_$target" "$corpus" -dict="$top/fuzz/dict/$target.dict" -max_total_time="$seconds" \
      -max_len=131072 -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/" 2>"$out/fuzz_$target.log"; then
    echo "fuzz_$target found a problem:"; tail -n 40 "$out/fuzz_$target.log"; status=1
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$out/fuzz_$target.log" || true
done
exit $status
