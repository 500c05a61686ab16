#!/usr/bin/env bash
# Builds Velmora for the browser and serves it for play.
#   scripts/web.sh               builds build-web/site/, then serves it on http://127.0.0.1:8085/
#   scripts/web.sh --build-only  only builds (the site, and build-web/velmora-replay.js for Node)
# VELMORA_WEB_PORT chooses another port. VELMORA_HOST_BIN may name a folder holding an already built
# native velmora-datagen and velmora-sitepack (scripts/test.sh passes build/bin); otherwise they are built
# in build-web/host.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build_only=0
case "${1:-}" in
  "") ;;
  --build-only) build_only=1 ;;
  *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac
"$top/scripts/deps.sh" web
jobs="$(nproc)"
# Emscripten's JavaScript tools need the acorn parser, which Debian keeps in /usr/share/nodejs.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

host_bin="${VELMORA_HOST_BIN:-}"
if [ -z "$host_bin" ]; then
  echo "== The data generator and the data packer, for this machine"
  cmake -S "$top" -B "$top/build-web/host" -DCMAKE_BUILD_TYPE=Release -DVELMORA_SDL=OFF \
    -DVELMORA_TESTS=OFF >/dev/null
  cmake --build "$top/build-web/host" --target velmora-datagen velmora-sitepack -j"$jobs"
  host_bin="$top/build-web/host/bin"
fi

echo "== The browser build"
emcmake cmake -S "$top" -B "$top/build-web" -DCMAKE_BUILD_TYPE=Release -DVELMORA_SDL=OFF -DVELMORA_TESTS=OFF \
  -DVELMORA_HOST_BIN="$host_bin" -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" >/dev/null
cmake --build "$top/build-web" -j"$jobs"

site="$top/build-web/site"
echo "== Site: $site"
(cd "$site" && for f in index.html velmora-page.js audio.js favicon.png velmora.js velmora.wasm velmora.data \
    velmora.*.gz; do
  printf '  %-32s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done)
[ "$build_only" -eq 1 ] && exit 0

port="${VELMORA_WEB_PORT:-8085}"
echo "== Serving; open http://127.0.0.1:$port/ (Ctrl+C stops)"
exec /usr/bin/python3 "$top/scripts/web_serve.py" "$site" "$port"
