#!/usr/bin/env bash
# Builds Velmora for Windows on this Debian machine: build-windows/velmora-windows.zip, a folder Velmora/
# with velmora.exe, velmora-replay.exe, the generated data and README.txt. Both programs are linked
# statically and need only Windows' own DLLs.
#   scripts/windows.sh          builds the zip and the test programs
#   scripts/windows.sh --test   builds, then runs every test of build-windows/ under Wine (scripts/test.sh
#                               does this): the unit and end-to-end programs, velmora-replay.exe's traces
#                               against the native tool's, and velmora.exe played in an X server
#   scripts/windows.sh --test-only  runs those tests of the build already made, without building
# SDL2 is Debian's own source (`apt-get source libsdl2`) cross-compiled once with MinGW-w64; the result is
# kept in ${XDG_CACHE_HOME:-~/.cache}/velmora/ and used again while it is there (VELMORA_SDL_CACHE names
# another folder; an empty value keeps nothing). VELMORA_HOST_BIN may name a folder holding an already
# built native velmora-datagen and velmora-replay (build/bin of the native build); otherwise they are
# built in build-windows/host.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-windows"
run_tests=0
case "${1:-}" in
  "") ;;
  --test|--test-only) run_tests=1 ;;
  *) echo "usage: $0 [--test|--test-only]" >&2; exit 2 ;;
esac

run_the_tests() {
  echo "== The tests, under Wine"
  # Wine's own folder for this build, made quietly (no offer of Wine's .NET or browser parts).
  export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k 2>/dev/null || true  # a server left by an interrupted run would never end of itself
  "$build/wine-run.sh" cmd /c exit 0 </dev/null >/dev/null 2>&1
  wineserver -w  # the server that made the folder, gone once it has written it out
  # One Wine server kept alive for the test programs, so that each starts in well under a second. The
  # first program a new server runs also starts Wine's own services (services.exe, rpcss.exe,
  # winedevice.exe, ...), which live as long as the server and keep that program's standard error:
  # started by a test, they would hold its output pipe open, and ctest would wait on it until the test
  # timed out although the program had ended. So the server and its services are started here, holding
  # nothing of anyone's.
  wineserver -p </dev/null >/dev/null 2>&1
  trap 'wineserver -k 2>/dev/null || true' EXIT
  "$build/wine-run.sh" cmd /c exit 0 </dev/null >/dev/null 2>&1
  local status=0
  (cd "$build" && ctest --output-on-failure -j"$jobs" -E '^windows\.(game|options)$') || status=$?
  wineserver -k || true
  wineserver -w || true
  # The game (its tests) without that server: Wine's desktop session, which the server keeps, was opened without an
  # X display. Its own server starts with it, and its output goes to a file.
  (cd "$build" && ctest --output-on-failure -R '^windows\.(game|options)$') || status=$?
  return "$status"
}
jobs="$(nproc)"
if [ "${1:-}" = --test-only ]; then
  if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "$0 --test-only: $build holds no build; run $0 --test" >&2
    exit 2
  fi
  run_the_tests
  exit
fi
"$top/scripts/deps.sh" windows
toolchain="$top/cmake/mingw-w64.cmake"
sdl_version=2.26.5
cache="${VELMORA_SDL_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}"
sdl_name="sdl2-$sdl_version-mingw-w64-static"

# SDL2 for Windows: from the cache when it holds this version, else built here from Debian's source.
sdl="$build/$sdl_name"
if [ -n "$cache" ] && [ -f "$cache/$sdl_name/built" ]; then
  sdl="$cache/$sdl_name"
  echo "== SDL2 $sdl_version for Windows: $sdl"
elif [ ! -f "$sdl/built" ]; then
  echo "== SDL2 $sdl_version for Windows, from Debian's source package"
  rm -rf "$build/sdl2-source" "$sdl"
  mkdir -p "$build/sdl2-source"
  (cd "$build/sdl2-source" && apt-get source -qq --download-only libsdl2 >/dev/null &&
    dpkg-source --no-check -x "libsdl2_$sdl_version"*.dsc source >/dev/null)
  cmake -S "$build/sdl2-source/source" -B "$build/sdl2-source/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    >/dev/null
  cmake --build "$build/sdl2-source/build" -j"$jobs" >/dev/null
  cmake --install "$build/sdl2-source/build" >/dev/null
  touch "$sdl/built"
  rm -rf "$build/sdl2-source"
  if [ -n "$cache" ] && mkdir -p "$cache" 2>/dev/null && cp -a "$sdl" "$cache/$sdl_name.part" 2>/dev/null; then
    rm -rf "${cache:?}/$sdl_name" && mv "$cache/$sdl_name.part" "$cache/$sdl_name"
    echo "   kept for the next build in $cache/$sdl_name"
  fi
fi

host_bin="${VELMORA_HOST_BIN:-}"
if [ -z "$host_bin" ]; then
  echo "== The data generator and the replay tool, for this machine"
  cmake -S "$top" -B "$build/host" -DCMAKE_BUILD_TYPE=Release -DVELMORA_SDL=OFF -DVELMORA_TESTS=OFF >/dev/null
  cmake --build "$build/host" --target velmora-datagen velmora-replay -j"$jobs"
  host_bin="$build/host/bin"
fi

echo "== The Windows build"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DSDL2_DIR="$sdl/lib/cmake/SDL2" -DVELMORA_HOST_BIN="$host_bin" -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$jobs"

zip="$build/velmora-windows.zip"
echo "== $zip: $(stat -c %s "$zip") bytes"
# What the programs may need: Windows' own DLLs, nothing that the zip would have to carry.
windows_dlls=" ADVAPI32.dll GDI32.dll IMM32.dll KERNEL32.dll OLEAUT32.dll SETUPAPI.dll SHELL32.dll USER32.dll \
VERSION.dll WINMM.dll msvcrt.dll ole32.dll "
for program in velmora.exe velmora-replay.exe; do
  dlls="$(x86_64-w64-mingw32-objdump -p "$build/package/Velmora/$program" | sed -n 's/^\s*DLL Name: //p' |
    sort | tr '\n' ' ')"
  echo "   $program needs: $dlls"
  for dll in $dlls; do
    if [[ "$windows_dlls" != *" $dll "* ]]; then
      echo "$program needs $dll, which is not part of Windows (link it statically)" >&2
      exit 1
    fi
  done
done
[ "$run_tests" -eq 1 ] || exit 0

run_the_tests
