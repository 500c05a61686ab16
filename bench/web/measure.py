#!/usr/bin/python3
"""Figures of the browser build: the site's download size, what a first visit fetches from a server that
compresses nothing (until its first frame, and until the site is kept for offline play) and how soon
it shows a frame over a slow link, the page's start in headless
Chromium, the gaps between frame starts and the page's main-thread time on the title and in play,
a play frame's cost in WebAssembly against the native build on the same replay, and the length of a
run's link for one, five and thirty minutes of play. Measurements, not
tests: nothing passes or fails. Run it on an otherwise idle machine, after scripts/web.sh --build-only
(and a native build for the replay tool). VELMORA_SITE may name another built site to measure.

    bench/web/measure.py [--native-replay PATH] [--runs N] [--seconds S]
"""
import argparse
import gzip
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
BUILD = TOP / "build-web"
sys.path.insert(0, str(TOP / "tests" / "web"))
os.environ.setdefault("VELMORA_SITE", str(BUILD / "site"))
import browser  # noqa: E402  (the browser tests' helpers: the site served, Chromium started)

SITE = browser.SITE
# An emulated slow 4G link: 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up.
SLOW_4G = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8}


def load():
    return " ".join(Path("/proc/loadavg").read_text().split()[:3])


def site_size():
    print("== The site (build-web/site)")
    total = total_gz = 0
    for path in sorted(SITE.iterdir()):
        raw = path.read_bytes()
        packed = len(gzip.compress(raw, 9))
        total += len(raw)
        total_gz += packed
        print(f"  {path.name:<28} {len(raw):>9,} bytes  {packed:>9,} gzipped")
    print(f"  {'all':<28} {total:>9,} bytes  {total_gz:>9,} gzipped")


def page_start(runs):
    """Navigation start to the first frame shown, and to the title faded in (its 45th frame), in a
    browser whose cache holds nothing of the site (a new profile each run)."""
    print(f"== The page's start in headless Chromium, {runs} runs, each with a new profile (load {load()})")
    firsts, faded = [], []
    site = browser.Site()
    try:
        for _ in range(runs):
            driver = browser.start_browser()
            try:
                driver.get(site.address)
                browser.wait_for(lambda: browser.stats(driver, "frameStarts") >= 46, "the title", 30)
                first, fifth = driver.execute_script(
                    "return [VelmoraPage.stats.firstFrameAt, VelmoraPage.stats.frameStartTimes[45]];")
                firsts.append(first)
                faded.append(fifth)
            finally:
                browser.stop_browser(driver)
    finally:
        site.close()
    print(f"  first frame shown:  median {statistics.median(firsts):.0f} ms (runs: "
          f"{', '.join(f'{t:.0f}' for t in firsts)})")
    print(f"  title faded in:     median {statistics.median(faded):.0f} ms")


def first_visit(runs):
    """A first visit (a new profile each run) to the site served by Python's http.server, which compresses
    nothing: the bytes it sends until the first frame shows (the page and every file it fetched, headers
    included, as the page's resource timing counts them; the browser's own favicon request aside), and
    the first frame's time from the navigation's start, on the machine's loopback and over an emulated
    slow 4G link."""
    print(f"== A first visit from a server that compresses nothing, {runs} runs each (load {load()})")
    site = browser.Site()
    try:
        for link in ("loopback", "slow 4G"):
            firsts, sent = [], []
            for _ in range(runs):
                driver = browser.start_browser()
                try:
                    if link != "loopback":
                        driver.execute_cdp_cmd("Network.enable", {})
                        driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_4G)
                    driver.get(site.address)
                    browser.wait_for(lambda: browser.stats(driver, "frames") >= 1, "the first frame", 60)
                    first, files = driver.execute_script("""
                        const entries = performance.getEntriesByType('navigation')
                            .concat(performance.getEntriesByType('resource'));
                        return [VelmoraPage.stats.firstFrameAt,
                                entries.map(e => [e.name.replace(location.origin + '/', ''), e.transferSize])];""")
                    firsts.append(first)
                    sent.append(files)
                finally:
                    browser.stop_browser(driver)
            total = [sum(size for _, size in files) for files in sent]
            print(f"  {link}: first frame median {statistics.median(firsts):.0f} ms (runs: "
                  f"{', '.join(f'{t:.0f}' for t in firsts)}); sent {statistics.median(total):,.0f} bytes")
        print("  files: " + ", ".join(f"{name or '(page)'} {size:,}" for name, size in sent[-1]))
    finally:
        site.close()


class CountingServer:
    """The site served by Python's http.server in this process, counting every byte it writes (headers
    included) by the path asked for: what a first visit costs, the service worker's own fetches with it."""

    def __init__(self, folder):
        import functools
        import http.server
        import threading
        sent = self.sent = {}

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                              ".js": "text/javascript"}

            def setup(self):
                super().setup()
                raw, handler = self.wfile, self

                class Counted:
                    def write(self, data):
                        sent[handler.path] = sent.get(handler.path, 0) + len(data)
                        return raw.write(data)

                    def __getattr__(self, name):
                        return getattr(raw, name)
                self.wfile = Counted()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      functools.partial(Handler, directory=str(folder)))
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def first_visit_kept(runs):
    """A first visit as above (on the loopback), counted by the server itself: the bytes sent until the
    first frame shows, and until the service worker has copied the site and taken the page over (its
    installation done), which is the whole cost of a first visit."""
    print(f"== A first visit counted by the server, until the site is kept for offline play, {runs} runs "
          f"(load {load()})")
    shown, kept = [], []
    for _ in range(runs):
        server = CountingServer(SITE)
        driver = browser.start_browser()
        try:
            driver.get(server.address)
            browser.wait_for(lambda: browser.stats(driver, "frames") >= 1, "the first frame", 60)
            shown.append(sum(server.sent.values()))
            browser.wait_for(lambda: driver.execute_script("return !!navigator.serviceWorker.controller;"),
                             "the service worker to take the page over", 60)
            kept.append(sum(server.sent.values()))
            counted = dict(server.sent)
        finally:
            browser.stop_browser(driver)
            server.close()
    print(f"  until the first frame: median {statistics.median(shown):,.0f} bytes; until kept: median "
          f"{statistics.median(kept):,.0f} bytes")
    print("  files: " + ", ".join(f"{name} {size:,}" for name, size in
                                  sorted(counted.items(), key=lambda item: -item[1])))


# A page that does nothing but wake at every screen refresh, painting a canvas of the game's size
# about as often as the game's title does: what the browser itself costs a page paced by the display.
FLOOR_PAGE = """<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="320" height="240" style="width:960px;height:720px;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', {alpha: false});
const image = context.createImageData(320, 240);
let refreshes = 0;
const refresh = () => {
    if (++refreshes % 3 === 0) {
        image.data[(refreshes * 4) % image.data.length] = refreshes & 255;
        context.putImageData(image, 0, 0);
    }
    requestAnimationFrame(refresh);
};
requestAnimationFrame(refresh);
</script>"""


def floor(seconds):
    """The main-thread time of FLOOR_PAGE, measured as pacing() measures the game's."""
    with tempfile.TemporaryDirectory(prefix="velmora-floor-") as folder:
        (Path(folder) / "index.html").write_text(FLOOR_PAGE)
        site = browser.Site(folder)
        driver = browser.start_browser()
        try:
            driver.execute_cdp_cmd("Performance.enable", {})
            driver.get(site.address)
            browser.wait_for(lambda: driver.execute_script("return document.readyState === 'complete';"),
                             "the page")
            before = driver.execute_cdp_cmd("Performance.getMetrics", {})
            started = time.monotonic()
            time.sleep(seconds)
            wall = time.monotonic() - started
            after = driver.execute_cdp_cmd("Performance.getMetrics", {})
        finally:
            browser.stop_browser(driver)
            site.close()
    busy = metric(after, "TaskDuration") - metric(before, "TaskDuration")
    print(f"  for comparison, a blank page woken by every screen refresh, painting a 320x240 canvas at "
          f"every third: main thread busy {100 * busy / wall:.1f} % of the time")


def pacing(seconds):
    """Frame start gaps on the title and in play, and the page's main-thread time. The title is measured
    twice: from its 60th frame, just after the page opened, while its logo ripples (a new picture at
    almost every refresh), then straight after, at rest: the logo still, the game waiting for a key.
    The game starts with one clock (?clock=1000), so that each run plays the same stage."""
    print(f"== Frame starts and processor time, {seconds} s each (load {load()})")
    site = browser.Site()
    driver = browser.start_browser()
    try:
        driver.execute_cdp_cmd("Performance.enable", {})
        driver.get(site.address + "?clock=1000")
        browser.wait_for(lambda: browser.stats(driver, "frameStarts") >= 60, "the title", 30)
        for what in ("title, the logo rippling", "title at rest", "play, walking"):
            if what.startswith("play"):
                browser.hold(driver, "z")
                time.sleep(0.5)
                browser.hold(driver, "z")
                time.sleep(3)
                browser.ActionChains(driver).key_down(browser.Keys.ARROW_RIGHT).perform()
            before = driver.execute_cdp_cmd("Performance.getMetrics", {})
            start_count, refreshes, paints = browser.stats(driver, "frameStarts", "refreshes", "paints")
            started = time.monotonic()
            time.sleep(seconds)
            wall = time.monotonic() - started
            refreshes_after, paints_after = browser.stats(driver, "refreshes", "paints")
            after = driver.execute_cdp_cmd("Performance.getMetrics", {})
            starts = driver.execute_script("""
                const s = VelmoraPage.stats, out = [];
                for (let i = arguments[0]; i < s.frameStarts; ++i) out.push(s.frameStartTimes[i % 8192]);
                return out;""", start_count)
            gaps = [b - a for a, b in zip(starts, starts[1:])]
            busy = metric(after, "TaskDuration") - metric(before, "TaskDuration")
            print(f"  {what}: {len(gaps)} gaps, median {statistics.median(gaps):.2f} ms, mean "
                  f"{statistics.mean(gaps):.2f} ms ({1000 / statistics.mean(gaps):.1f} frames a second); "
                  f"{100 * sum(g < 12 for g in gaps) / len(gaps):.1f} % below 12 ms, "
                  f"{100 * sum(g < 10 for g in gaps) / len(gaps):.1f} % below 10 ms, longest "
                  f"{max(gaps):.1f} ms; page's main thread busy {100 * busy / wall:.1f} % of the time")
            if refreshes is not None:  # a page paced by the display
                print(f"    woken by {(refreshes_after - refreshes) / wall:.1f} screen refreshes a second, "
                      f"{(paints_after - paints) / wall:.1f} pictures painted a second")
        browser.ActionChains(driver).key_up(browser.Keys.ARROW_RIGHT).perform()
    finally:
        browser.stop_browser(driver)
        site.close()
    floor(seconds)


def sound():
    """What the page plays when a game starts: the door's creak, taken from the output blocks, against
    the length of its sound file."""
    print(f"== The sound of a game's start, as the page's output plays it (load {load()})")
    wave = BUILD / "data" / "wave" / "錆付いた扉.wav"
    raw = wave.read_bytes()
    rate = int.from_bytes(raw[24:28], "little")
    data_at = raw.find(b"data")
    file_seconds = int.from_bytes(raw[data_at + 4:data_at + 8], "little") / rate
    site = browser.Site()
    driver = browser.start_browser()
    try:
        driver.get(site.address)
        browser.wait_for(lambda: browser.stats(driver, "frameStarts") >= 60, "the title", 30)
        browser.hold(driver, "z")
        browser.wait_for(lambda: browser.stats(driver, "audio") == "running", "the sound", 5)
        time.sleep(0.5)
        driver.execute_script("VelmoraPage.stats.audioCapture = [];")
        browser.hold(driver, "z")
        time.sleep(2.5)
        samples = driver.execute_script("""
            const blocks = VelmoraPage.stats.audioCapture; VelmoraPage.stats.audioCapture = null;
            const out = []; for (const b of blocks) for (const v of b) out.push(Math.round(v * 32767));
            return out;""")
        output_rate = browser.stats(driver, "audioRate")
    finally:
        browser.stop_browser(driver)
        site.close()
    loud = [i for i, v in enumerate(samples) if abs(v) > 33]  # above -60 dB of full scale
    heard = (loud[-1] - loud[0]) / output_rate if loud else 0.0
    peak = max(abs(v) for v in samples) / 32767 if samples else 0.0
    clipped = sum(1 for v in samples if abs(v) >= 32767)
    print(f"  output at {output_rate} Hz: {len(samples) / output_rate:.2f} s taken, the creak heard for "
          f"{heard:.2f} s (its file: {file_seconds:.2f} s at {rate} Hz), peak {peak:.2f} of full scale, "
          f"{clipped} samples clipped")


def metric(metrics, name):
    driver_metrics = {m["name"]: m["value"] for m in metrics["metrics"]}
    return driver_metrics.get(name, 0.0)


def frame_cost(native, runs):
    """A play frame in the replay tool: the end-to-end fixture's game, five times over, timed whole and
    with one frame only; the difference over the frames is one frame's cost, start-up aside."""
    print(f"== A frame of the replayed game, WebAssembly (Node {node_version()}) against native "
          f"(load {load()})")
    fixture = (TOP / "tests" / "e2e" / "clear_and_lose.txt").read_text().splitlines()
    body = [line for line in fixture if line.strip() and not line.startswith(("#", "clock"))]
    script_text = "clock 1000\n" + "\n".join(body * 5) + "\n"
    data = BUILD / "data"
    with tempfile.TemporaryDirectory(prefix="velmora-measure-") as work:
        script = Path(work) / "run.txt"
        script.write_text(script_text)
        frames = count_frames(native, data, script, work)
        results = {}
        for name, command in (("native", [native]), ("wasm", ["node", str(BUILD / "velmora-replay.js")])):
            whole = median_time(command, data, script, work, None, runs)
            start = median_time(command, data, script, work, 1, runs)
            results[name] = (whole - start) / (frames - 1)
            print(f"  {name:<6} {frames} frames in {whole:.3f} s, start-up {start:.3f} s: "
                  f"{1e6 * results[name]:.1f} us a frame")
        print(f"  WebAssembly / native: {results['wasm'] / results['native']:.2f}")


def node_version():
    return subprocess.run(["node", "--version"], capture_output=True, text=True).stdout.strip()


def fresh(work, data):
    game = Path(work) / "game"
    subprocess.run(["rm", "-rf", str(game)], check=True)
    subprocess.run(["cp", "-r", str(data), str(game)], check=True)
    (game / "user_data" / "Record.dat").unlink(missing_ok=True)
    return game


def count_frames(native, data, script, work):
    trace = Path(work) / "trace.jsonl"
    subprocess.run([native, "--data", str(fresh(work, data)), "--input", str(script), "--trace", str(trace)],
                   check=True, capture_output=True)
    return sum(1 for _ in trace.open())


def median_time(command, data, script, work, frames, runs):
    times = []
    for _ in range(runs):
        args = command + ["--data", str(fresh(work, data)), "--input", str(script)]
        if frames:
            args += ["--frames", str(frames)]
        started = time.perf_counter()
        subprocess.run(args, check=True, capture_output=True)
        times.append(time.perf_counter() - started)
    return statistics.median(times)


# A game frame lasts 11 ms.
FRAMES_A_MINUTE = 60000 // 11


def played_script(minutes, seed):
    """A run as the flight recorder writes a player's: the title left, a game started, then walking
    in one or two directions for a quarter of a second to two seconds at a time, with stops, turns
    (x held) and chests opened (z); a key held longer than the keyboard's delay (half a second)
    repeats its key-down about thirty times a second, each a `press` line, as the recorder keeps them."""
    pick = random.Random(seed)
    lines = [f"clock {pick.randrange(1 << 32)}", "# Record.dat at the start: 03000000", "45", "1 z", "1", "1 z"]
    left = minutes * FRAMES_A_MINUTE - 48
    ways = [["left"], ["right"], ["up"], ["down"], ["left", "up"], ["right", "down"], ["left", "down"],
            ["right", "up"]]
    while left > 0:
        roll = pick.random()
        if roll < 0.15:
            keys, length = [], pick.randint(5, 60)
        elif roll < 0.3:
            keys, length = ["z"], pick.randint(2, 6)
        elif roll < 0.35:
            keys, length = pick.choice(ways) + ["x"], pick.randint(4, 20)
        else:
            keys, length = pick.choice(ways), pick.randint(20, 180)
        length = min(length, left)
        left -= length
        if not keys or length <= 45:
            lines.append(" ".join([str(length)] + keys))
            continue
        lines.append(" ".join(["45"] + keys))
        # Past the delay, a key-down between every third frame, for the first key held.
        for _ in range((length - 45) // 3):
            lines += [f"press {keys[0]}", " ".join(["3"] + keys)]
        if (length - 45) % 3:
            lines.append(" ".join([str((length - 45) % 3)] + keys))
    return "\n".join(lines) + "\n"


def link_lengths():
    """The length of a run's link (#run=...) as the page makes it, for runs of one, five and thirty
    minutes of a player's keys (played_script), and for the autopilot's whole game of the end-to-end
    fixture."""
    print("== A run's link, as the page makes it (characters of the whole address)")
    fixture = (TOP / "tests" / "e2e" / "clear_and_lose.txt").read_text()
    runs = [(f"{minutes} min of a player's keys", played_script(minutes, minutes)) for minutes in (1, 5, 30)]
    runs.append(("the autopilot's game (tests/e2e/clear_and_lose.txt)", fixture))
    site = browser.Site()
    driver = browser.start_browser()
    try:
        driver.get(site.address)
        browser.wait_for(lambda: driver.execute_script("return !!window.VelmoraRuns;"), "the page's runs")
        for name, script in runs:
            link = driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                VelmoraRuns.linkFor(arguments[0], 0).then(done, error => done('failed: ' + error));""", script)
            lines = sum(1 for line in script.splitlines() if line and not line.startswith("#"))
            print(f"  {name:<52} {len(script):>9,} bytes of script ({lines:,} lines)  "
                  f"link {len(link):>7,} characters")
    finally:
        browser.stop_browser(driver)
        site.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native-replay", default=str(TOP / "build" / "bin" / "velmora-replay"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    options = parser.parse_args()
    print(f"Machine: {os.cpu_count()} processors; Chromium "
          f"{subprocess.run([browser.CHROMIUM, '--version'], capture_output=True, text=True).stdout.strip()}")
    site_size()
    first_visit(options.runs)
    first_visit_kept(options.runs)
    page_start(options.runs)
    pacing(options.seconds)
    sound()
    frame_cost(options.native_replay, options.runs)
    link_lengths()


if __name__ == "__main__":
    main()
