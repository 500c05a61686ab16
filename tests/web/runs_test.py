#!/usr/bin/python3
"""Runs kept and shared: a link made from a run plays it, frame for frame, as the native replay tool
plays the same script; the page's download of the last run is a recording the native tool replays to
the pictures the page showed, and the page watches it again when it is chosen; bad links are told
plainly and change nothing; ?daily starts with the day's clock.

Every picture the page is handed while watching is caught (a CRC-32 of it, taken by a wrapper put
around the page's present before the page's own scripts run), so "frame for frame"
is every frame, not a sample.
"""
import base64
import datetime
import json
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib
from pathlib import Path

import browser
from browser import Keys

FOLDER = "/game/user_data"
# The title with the record 5 (carried by the link), a game started, a short walk, then the end.
SCRIPT = "clock 12\n# Record.dat at the start: 05000000\n45\n1 z\n1\n1 z\n100\n40 right\n30 down left\n20\n"
SCRIPT_FRAMES = 45 + 1 + 1 + 1 + 100 + 40 + 30 + 20

# Wraps VelmoraPage.present as soon as page.js sets it: after each new frame, the CRC-32 of the picture
# the page was handed to paint (its RGBA bytes, every other pixel of a 640x480 picture) goes to
# window.velmoraShown. The picture is read where the game left it, not from the canvas: the page paints
# the newest picture once a screen refresh, so a frame's picture may reach the canvas after the next
# frame has begun, or never, when two frames run in one refresh.
CATCH_FRAMES = """
(() => {
    const table = new Int32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c;
    }
    window.velmoraShown = [];
    let page;
    let last = null;
    Object.defineProperty(window, 'VelmoraPage', {configurable: true, get: () => page, set: (value) => {
        page = value;
        const present = value.present;
        value.present = function (pointer, width, height, newFrame, area) {
            present.apply(this, arguments);
            if (pointer) {
                const step = width / 320;
                const data = new Uint8Array(window.Module.HEAPU8.buffer, pointer, width * height * 4);
                let crc = -1;
                for (let y = 0; y < 240; ++y) {
                    for (let x = 0; x < 320; ++x) {
                        const at = 4 * step * (y * width + x);
                        for (let i = 0; i < 4; ++i) crc = table[(crc ^ data[at + i]) & 255] ^ (crc >>> 8);
                    }
                }
                last = (crc ^ -1) >>> 0;
            }
            if (newFrame) window.velmoraShown.push(last);
        };
    }});
})();
"""


def crc_of(picture):
    """The CRC-32 the page takes of a 320x240 RGB picture painted on its canvas."""
    rgba = bytearray(b"\xff" * (browser.WIDTH * browser.HEIGHT * 4))
    for channel in range(3):
        rgba[channel::4] = picture[channel::3]
    return zlib.crc32(bytes(rgba))


def native_crcs(script, frames, record):
    pictures = browser.native_pictures(script, 1, frames, record=record)
    return [crc_of(pictures[frame]) for frame in range(1, frames + 1)]


def native_trace(script, record):
    """The native replay tool's trace of a script on a fresh copy of the data with the given record."""
    with tempfile.TemporaryDirectory(prefix="velmora-trace-") as work:
        game = Path(work) / "game"
        for entry in ("bmp", "wave", "data"):
            shutil.copytree(browser.DATA / entry, game / entry)
        shutil.copy(browser.DATA / "Setting.ini", game / "Setting.ini")
        (game / "user_data").mkdir()
        if record is not None:
            (game / "user_data" / "Record.dat").write_bytes(struct.pack("<i", record))
        (Path(work) / "run.replay").write_text(script)
        trace = Path(work) / "trace.jsonl"
        subprocess.run([browser.NATIVE, "--data", str(game), "--input", str(Path(work) / "run.replay"),
                        "--trace", str(trace)], check=True, capture_output=True, timeout=browser.SAFETY)
        return [json.loads(line) for line in trace.read_text().splitlines()]


def deflated(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


class RunsKeptAndShared(browser.PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.downloads = Path(tempfile.mkdtemp(prefix="velmora-downloads-"))
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": str(cls.downloads)})
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": CATCH_FRAMES})

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def open(self, address):
        self.driver.get("about:blank")  # a new document, even where only the fragment differs
        self.driver.get(address)
        # The bar comes with the page's script, which arrives after the page.
        browser.wait_for(lambda: self.driver.find_elements("id", "runs"), "the page's runs bar")

    def stored(self):
        """Every file of user_data/ as IndexedDB holds it: {name: bytes as a list}."""
        return self.driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            const open = indexedDB.open('{FOLDER}');
            open.onerror = () => done(null);
            open.onsuccess = () => {{
                const store = open.result.transaction('FILE_DATA').objectStore('FILE_DATA');
                const all = store.getAll(), keys = store.getAllKeys();
                store.transaction.oncomplete = () => {{
                    const files = {{}};
                    keys.result.forEach((key, i) => {{
                        if (all.result[i].contents) files[key] = Array.from(all.result[i].contents);
                    }});
                    done(files);
                }};
            }};""")

    def keep_record(self, value):
        """Starts the page and keeps `value` as the player's record in IndexedDB."""
        self.open(self.site.address)
        browser.wait_for(lambda: self.driver.execute_script(
            f"return !!window.FS && FS.analyzePath('{FOLDER}').exists && VelmoraPage.stats.frames > 0;"),
            "the game's files")
        error = self.driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            FS.writeFile('{FOLDER}/Record.dat', new Uint8Array({list(struct.pack('<i', value))}));
            FS.syncfs(false, error => done(error ? String(error) : null));""")
        self.assertIsNone(error)
        return self.stored_at_rest()

    def stored_at_rest(self):
        """user_data/ as kept, read from a page that starts no game (one whose link holds no run), so
        that no flight recorder is writing meanwhile."""
        self.open(self.site.address + "#run=")
        browser.wait_for(lambda: "no run" in self.notice(), "the page's word on an empty link")
        return self.stored()

    def link_for(self, script, display=0):
        link = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            VelmoraRuns.linkFor(arguments[0], arguments[1]).then(done, error => done('failed: ' + error));""",
            script, display)
        self.assertTrue(link.startswith(self.site.address + "#run=1."), link)
        return link

    def watched(self):
        """Waits for the end of a recording being watched; answers the frames the page painted."""
        driver = self.driver
        browser.wait_for(lambda: browser.stats(driver, "status") is not None, "the recording to end")
        self.assertEqual(browser.stats(driver, "status"), 0, driver.find_element("id", "notice").text)
        return driver.execute_script("return window.velmoraShown;")

    def notice(self):
        return self.driver.find_element("id", "notice").text

    def test_a_link_plays_the_run_frame_for_frame_then_offers_its_start(self):
        driver = self.driver
        before = self.keep_record(3)
        expected = native_crcs(SCRIPT, SCRIPT_FRAMES, record=5)
        link = self.link_for(SCRIPT)
        self.open(link)
        shown = self.watched()
        self.assertEqual(len(shown), SCRIPT_FRAMES, "one picture a frame, the script's frames")
        differs = [frame for frame, (a, b) in enumerate(zip(shown, expected), 1) if a != b]
        self.assertEqual(differs, [], "frames the link showed otherwise than the native replay tool")
        self.assertIn("The recording has ended", self.notice())
        self.assertEqual(self.stored(), before, "watching changed the player's files")
        # The same start with the viewer's own keys: the clock and display of the link, the own record.
        next(b for b in driver.find_elements("css selector", "#notice button") if b.text == "Play this start").click()
        browser.wait_for(lambda: "?clock=12&display=0" in driver.current_url, "the start's address")
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, "z")
        title = browser.reference_title(record=3)
        browser.wait_for_picture(driver, lambda picture: picture == title, "the title with the player's own record")
        self.assertEqual(browser.console_errors(driver), [])

    def test_bad_links_are_told_and_change_nothing(self):
        driver = self.driver
        before = self.keep_record(4)
        good = self.link_for(SCRIPT)
        data = good.split("#run=1.", 1)[1]
        altered = data[:len(data) // 2] + ("A" if data[len(data) // 2] != "A" else "B") + data[len(data) // 2 + 1:]
        cases = [
            ("empty", "#run=", "not a run of Velmora"),
            ("not base64", "#run=1.%%%!!", "damaged"),
            ("not deflated", "#run=1.AAAAAAAA", "damaged"),
            ("truncated", "#run=1." + data[:len(data) // 2], "damaged or incomplete"),
            ("altered", "#run=1." + altered, "damaged"),
            ("not a run", "#run=1." + b64url(deflated(b"hello, this is not a run")), "not a run of Velmora"),
            ("a bomb", "#run=1." + b64url(deflated(b"VR" + bytes(8 << 20))), "more than any run"),
            ("huge", "#run=1." + "A" * 300000, "longer than any run link"),
            ("newer", "#run=7." + data, "newer Velmora"),
        ]
        for name, fragment, says in cases:
            with self.subTest(name):
                self.open(self.site.address + fragment)
                browser.wait_for(lambda: "This link holds no run to play" in self.notice(), f"the page's word on {name}")
                self.assertIn(says, self.notice())
                self.assertEqual(browser.console_errors(driver), [])
                self.assertIsNone(browser.stats(driver, "status"), "the game did not start")
        self.assertEqual(self.stored_at_rest(), before, "a bad link changed the player's files")

    def test_the_downloaded_run_replays_natively_and_is_watched_when_chosen(self):
        driver = self.driver
        self.open(f"{self.site.address}?clock=31")
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, "z")
        _, down = browser.hold(driver, "z", frames=4)
        browser.wait_frames(driver, down + 1 + browser.STAGE_LIT, "the stage to fade in")
        browser.hold(driver, Keys.ARROW_RIGHT, frames=30)
        browser.hold(driver, Keys.ARROW_UP, Keys.ARROW_LEFT, frames=30)
        browser.hold(driver, Keys.ESCAPE, frames=0)
        browser.wait_for(lambda: browser.stats(driver, "status") == 0, "the game to end")
        driver.find_element("id", "runs-download").click()
        files = browser.wait_for(lambda: list(self.downloads.glob("velmora-*.replay")), "the download")
        text = files[0].read_text()
        kept = self.driver.execute_script(f"return FS.readFile('{FOLDER}/last-run.replay', {{encoding: 'utf8'}});")
        self.assertEqual(text, kept, "the download is the flight recorder's file")
        frames = int(re.search(r"# The run ended after frame (\d+)\.", text).group(1))
        start = re.search(r"# Record.dat at the start: (\w+)", text).group(1)
        record = None if start == "none" else struct.unpack("<i", bytes.fromhex(start))[0]
        expected = native_crcs(text, frames, record)
        # The native tool replays it to the pictures the page showed, as the recorder noted them.
        checks = re.findall(r"# frame (\d+) shows screen (\w{16}) palette (\w{16})", text)
        self.assertGreaterEqual(len(checks), 3, text)
        trace = native_trace(text, record)
        self.assertEqual(len(trace), frames, "the native replay runs as many frames as the page")
        for frame, screen, palette in checks:
            line = trace[int(frame) - 1]
            self.assertEqual((line["screen"], line["palette"]), (screen, palette), f"frame {frame}")

        before = self.stored()  # the game has ended: nothing writes any more
        driver.find_element("id", "runs-file").send_keys(str(files[0]))
        browser.wait_for(lambda: driver.execute_script("return !!document.getElementById('watching');"),
                         "the page to say it shows a recording")
        self.assertIn("Watching a recording", driver.find_element("id", "watching").text)
        shown = self.watched()
        self.assertEqual(len(shown), frames)
        differs = [frame for frame, (a, b) in enumerate(zip(shown, expected), 1) if a != b]
        self.assertEqual(differs, [], "frames the watched file showed otherwise than the native replay tool")
        self.assertEqual(self.stored_at_rest(), before, "watching changed the player's files")
        self.assertEqual(browser.console_errors(driver), [])

    def test_bad_files_are_told_and_change_nothing(self):
        driver = self.driver
        before = self.keep_record(6)
        work = Path(tempfile.mkdtemp(prefix="velmora-bad-files-"))
        try:
            cases = [
                ("empty", b"", "holds no frames"),
                ("not text", bytes(range(256)) * 4, "not text"),
                ("not a script", b"hello\nthis is no run\n", "not a recording of Velmora"),
                ("a bad key", b"clock 3\n10 left jump\n", "not a key"),
                ("too large", b"1 left\n" * (600 << 10), "larger than the 4 MB"),
            ]
            for name, data, says in cases:
                with self.subTest(name):
                    self.open(self.site.address)
                    browser.wait_for(lambda: browser.stats(driver, "frames") > 0, "the game's first picture")
                    path = work / f"{name.replace(' ', '-')}.replay"
                    path.write_bytes(data)
                    driver.find_element("id", "runs-file").send_keys(str(path))
                    browser.wait_for(lambda: "This file cannot be watched" in self.notice(), f"the page's word on {name}")
                    self.assertIn(says, self.notice())
                    self.assertFalse(driver.execute_script("return VelmoraRuns.watching();"))
                    self.assertEqual(browser.console_errors(driver), [])
        finally:
            shutil.rmtree(work, ignore_errors=True)
        after = self.stored_at_rest()
        # The games that ran meanwhile were the player's own, recorded as ever; the record stays.
        self.assertEqual(after.get(f"{FOLDER}/Record.dat"), before.get(f"{FOLDER}/Record.dat"))

    def test_todays_start(self):
        driver = self.driver
        self.open(self.site.address)
        daily = driver.find_element("css selector", "#runs a[href='?daily']")
        days = {datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%d")}
        daily.click()
        browser.wait_for(lambda: driver.current_url.endswith("?daily"), "today's address")
        browser.wait_frames(driver, 300, "frames enough for the recorder to write")
        days.add(datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%d"))
        text = browser.wait_for(lambda: driver.execute_script(
            f"try {{ const text = FS.readFile('{FOLDER}/last-run.replay', {{encoding: 'utf8'}});"
            "return /\\nclock \\d+\\n/.test(text) && text; } catch (e) { return ''; }"),
            "the flight recorder's clock line")
        clock = re.search(r"\nclock (\d+)\n", text)
        self.assertIsNotNone(clock, text)
        self.assertIn(clock.group(1), days, "today's clock is the date")
        self.assertEqual(browser.console_errors(driver), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
