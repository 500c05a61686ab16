#!/usr/bin/env bash
# Builds the Debian package build-package/velmora_VERSION_ARCH.deb: the game, the replay tool and the
# generated data laid out as Debian lays out games, with the menu entry, the icons, the software
# centre's listing, the manual pages, the copyright and the changelog. Install it with
#   sudo apt-get install ./build-package/velmora_*.deb
#   scripts/package.sh          builds the package
#   scripts/package.sh --test   builds it, checks it with lintian, appstreamcli and desktop-file-validate,
#                               installs it with apt-get, plays it as an ordinary user with a home of its
#                               own, and purges it again (scripts/test.sh does this). It installs into the
#                               system: an installed velmora is replaced, and purged at the end.
# The build is Release with Debian's build flags (hardening), no tests; the version is the project's
# (CMakeLists.txt). SOURCE_DATE_EPOCH is the last commit's time, so two builds of one commit give the same
# bytes. VELMORA_HOST_BIN may name a folder holding an already built velmora-replay (build/bin of the
# native build): --test then checks that the installed tool plays the fixture game exactly as that one.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$top/build-package"
build="$out/build"
run_tests=0
case "${1:-}" in
  "") ;;
  --test) run_tests=1 ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac
started=$(date +%s)
# What the build and CPack make, folders included, has the modes Debian expects whatever the caller's
# umask (dpkg-buildpackage does the same).
umask 022
"$top/scripts/deps.sh" package
jobs="$(nproc)"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$top" log -1 --format=%ct 2>/dev/null || true)"
  if [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "package.sh: not a git checkout: set SOURCE_DATE_EPOCH to the time of the sources" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
# Debian's flags: hardening, and source paths written relative to this folder (dpkg-buildflags maps the
# current folder), so the build's place leaves no trace in the programs.
cd "$top"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

echo "== The Debian package: Release build in $build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_PACKAGE=ON \
  -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$jobs"
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
debs=("$build"/cpack/velmora_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: cpack made no single package in $build/cpack" >&2
  exit 1
fi
rm -f "$out"/velmora_*.deb
deb="$out/$(basename "${debs[0]}")"
mv "${debs[0]}" "$deb"
version="$(dpkg-deb --field "$deb" Version)"
echo "== $deb: version $version, $(stat -c %s "$deb") bytes, sha256 $(sha256sum "$deb" | cut -c1-16)..., \
built in $(($(date +%s) - started)) s"
[ "$run_tests" -eq 1 ] || exit 0

# --- The checks: Debian's own tools on the package, then the package installed and played.
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
tmp="$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")"
chmod 755 "$tmp"
user=velmora-test  # the ordinary user who plays the installed game
made_user=0
installed=0
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$installed" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -qq velmora \
      >/dev/null || true
  fi
  if [ "$made_user" -eq 1 ]; then "${sudo_cmd[@]}" userdel "$user" 2>/dev/null || true; fi
  "${sudo_cmd[@]}" rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "package.sh --test: $*" >&2
  exit 1
}

echo "== lintian"
lintian_status=0
lintian --display-info --pedantic --fail-on error,warning "$deb" >"$tmp/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$tmp/lintian.txt" || echo "   no tags"
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings (status $lintian_status)"
dpkg-deb -x "$deb" "$tmp/root"
metainfo=("$tmp"/root/usr/share/metainfo/*.metainfo.xml)
echo "== appstreamcli validate ${metainfo[0]#"$tmp/root"}"
# --no-net: the screenshots and the home page are web addresses that this check does not fetch.
appstreamcli validate --no-net --explain "${metainfo[0]}" || fail "the metainfo does not validate"
echo "== desktop-file-validate /usr/share/applications/velmora.desktop"
said="$(desktop-file-validate "$tmp/root/usr/share/applications/velmora.desktop" 2>&1)" ||
  fail "the menu entry does not validate: $said"
[ -z "$said" ] || fail "the menu entry validates with remarks: $said"
release="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "${metainfo[0]}" | head -n 1)"
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, the package $version"

echo "== apt-get install $deb"
# One test of the system's velmora at a time, whoever runs it.
lock="${TMPDIR:-/tmp}/velmora-package-test.lock"
[ -e "$lock" ] || { : >"$lock" && chmod 644 "$lock"; } 2>/dev/null || true
exec 9<"$lock"
flock 9
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "install ok installed"; then
  echo "   replacing the installed velmora $(dpkg-query -W -f='${Version}' velmora)"
fi
installed=1
# apt reads the file as its own unprivileged user: a copy where that user may read it.
cp "$deb" "$tmp/" && chmod 644 "$tmp/$(basename "$deb")"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --reinstall \
  "$tmp/$(basename "$deb")" >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log" >&2; fail "apt-get could not install it"; }
[ "$(dpkg-query -W -f='${Version}' velmora)" = "$version" ] || fail "apt-get installed another version"

if ! id "$user" >/dev/null 2>&1; then
  "${sudo_cmd[@]}" useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$user"
  made_user=1
fi
home="$tmp/home"
mkdir "$home"
cp "$top/tests/e2e/clear_and_lose.txt" "$home/script.txt"
"${sudo_cmd[@]}" chown -R "$user:" "$home"
# A command as that user, with nothing of this shell's environment but a home and Debian's path. Started
# in the background as it stands, so that $! is the command itself, whose end ends what it runs.
if [ "$(id -u)" -eq 0 ]; then
  as_user=(runuser -u "$user" --)
else
  as_user=(sudo -u "$user")
fi
as_user+=(env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8)
as_user() { "${as_user[@]}" "$@"; }

said="$(as_user velmora --version)"
echo "== velmora --version, as $user: $said"
[[ "$said" == "Velmora $version "* ]] || fail "the installed game says \"$said\", the package is $version"

echo "== velmora-replay over a copy of the installed data, as $user"
as_user cp -r /usr/share/games/velmora "$home/data"
as_user mkdir "$home/data/user_data"
as_user velmora-replay --data "$home/data" --input "$home/script.txt" --trace "$home/trace.jsonl" \
  2>"$tmp/replay.log" || fail "the installed velmora-replay failed: $(cat "$tmp/replay.log")"
# The same script with the tool of the tested build (or of this one) on the data this build made.
reference_bin="${VELMORA_HOST_BIN:-$build/bin}"
mkdir -p "$tmp/reference/user_data"
cp -r "$build/game/bmp" "$build/game/wave" "$build/game/data" "$build/game/Setting.ini" "$tmp/reference/"
"$reference_bin/velmora-replay" --data "$tmp/reference" --input "$home/script.txt" --trace "$tmp/reference.jsonl" \
  2>"$tmp/reference.log" || fail "$reference_bin/velmora-replay failed: $(cat "$tmp/reference.log")"
frames="$(wc -l <"$home/trace.jsonl")"
cmp -s "$home/trace.jsonl" "$tmp/reference.jsonl" ||
  fail "the installed tool's trace differs from that of $reference_bin/velmora-replay"
echo "   $frames frames, the same trace as $reference_bin/velmora-replay"

echo "== The menu entry's command under Xvfb, as $user, ended with Escape"
"${as_user[@]}" sh -c 'exec Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$1" 2>"$2"' xvfb \
  "$home/display" "$home/xvfb.log" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do [ -s "$home/display" ] && break; sleep 0.1; done
[ -s "$home/display" ] || fail "Xvfb gave no display within 30 s: $(cat "$home/xvfb.log")"
display=":$(cat "$home/display")"
command="$(sed -n 's/^Exec=//p' /usr/share/applications/velmora.desktop)"
eval "set -- $command"  # the entry's command line, quoted as the entry quotes it (no field codes)
"${as_user[@]}" DISPLAY="$display" SDL_AUDIODRIVER=dummy VELMORA_NO_MESSAGE_BOX=1 "$@" >"$tmp/game.log" 2>&1 &
game=$!
pids+=("$game")
mine="$home/.local/share/velmora"
recording="$mine/user_data/last-run.replay"
# The game is playing once its flight recorder has written the first frames' notes.
for _ in $(seq 600); do
  kill -0 "$game" 2>/dev/null || break
  as_user grep -qs '^# frame 1 shows' "$recording" && break
  sleep 0.1
done
as_user grep -qs '^# frame 1 shows' "$recording" ||
  fail "the game wrote no frames to $recording within 60 s: $(cat "$tmp/game.log")"
as_user env DISPLAY="$display" xdotool search --onlyvisible --name '^Velmora$' windowfocus key Escape ||
  fail "no window named Velmora to send Escape to"
for _ in $(seq 300); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game was still running 30 s after Escape"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$tmp/game.log")"
as_user grep -qx 'press escape' "$recording" || fail "the recording holds no Escape"
for part in Setting.ini bmp wave data; do
  as_user test -e "$mine/$part" || fail "the player's folder lacks $part"
done
[ "$(stat -c %U "$recording")" = "$user" ] || fail "the recording does not belong to $user"
echo "   ended with status 0; in $user's ${mine#"$home/"}: $(as_user ls "$mine" | tr '\n' ' ')"

echo "== apt-get purge velmora"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -qq velmora >/dev/null
installed=0
! dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "install ok installed" || fail "velmora is still installed"
[ ! -e /usr/games/velmora ] && [ ! -e /usr/share/games/velmora ] || fail "the purge left files behind"
echo "== The package built and checked in $(($(date +%s) - started)) s"
