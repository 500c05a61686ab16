#!/usr/bin/python3
"""The record in a real browser: a game lost in the page writes it, the page keeps it in IndexedDB, and
the title shows it after a reload, as the native game shows the same record. And the flight recorder's
user_data/last-run.replay, kept there too, replays natively to the very pictures the page showed.

The page's ?clock=MS fixes the game's course as velmora-replay --clock does. With clock 12 and the left
arrow held from before play begins, the player is caught three times on stage 1 and the game is lost
3247 frames after it started (about 36 seconds): the course depends on nothing the browser's timing
changes, so the native replay tool, given the same clock and keys, says what the page must keep.
"""
import json
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import browser
from browser import Keys

CLOCK = 12
FOLDER = "/game/user_data"
# The native run of the same game: the title's start, then the arrow held until the game is lost.
SCRIPT = "45\n1 z\n1\n1 z\n40\n3400 left\n"


def fresh_game(work):
    """A copy of the generated data with an empty user_data/."""
    game = Path(work) / "game"
    for entry in ("bmp", "wave", "data"):
        shutil.copytree(browser.DATA / entry, game / entry)
    shutil.copy(browser.DATA / "Setting.ini", game / "Setting.ini")
    (game / "user_data").mkdir()
    return game


def native_record():
    """The record file the native game leaves after the same game."""
    with tempfile.TemporaryDirectory(prefix="velmora-record-") as work:
        game = fresh_game(work)
        script = Path(work) / "script.txt"
        script.write_text(SCRIPT)
        subprocess.run([browser.NATIVE, "--data", str(game), "--input", str(script), "--clock", str(CLOCK)],
                       check=True, capture_output=True, timeout=browser.SAFETY)
        return list((game / "user_data" / "Record.dat").read_bytes())


class RecordAcrossReloads(browser.PageTest):
    def still_title(self, record, what):
        """Waits for the title, ends its ripple with Z and compares it with the native game's."""
        driver = self.driver
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, "z")
        expected = browser.reference_title(record)
        browser.wait_for_picture(driver, lambda picture: picture == expected, what)

    def stored(self):
        return self.driver.execute_script(f"""
            return [FS.readdir('{FOLDER}').filter(n => n !== '.' && n !== '..'),
                    Array.from(FS.readFile('{FOLDER}/Record.dat'))];""")

    def test_a_lost_game_keeps_its_record_through_reloads(self):
        driver = self.driver
        expected = native_record()
        driver.get(f"{self.site.address}?clock={CLOCK}")
        self.still_title(None, "the title of a first visit, with no record")
        browser.hold(driver, "z")
        browser.ActionChains(driver).key_down(Keys.ARROW_LEFT).perform()
        try:
            # 3247 frames of play: well within the safety time, even on a busy machine.
            browser.wait_for(lambda: driver.execute_script(f"return FS.analyzePath('{FOLDER}/Record.dat').exists;"),
                             "the lost game's record to be written")
            # The flight recorder's file is kept as the run goes on; one more write keeps the record too.
            saves = browser.stats(driver, "userDataSaves")
            browser.wait_for(lambda: browser.stats(driver, "userDataSaves") > saves, "the record to be kept")
        finally:
            browser.ActionChains(driver).key_up(Keys.ARROW_LEFT).perform()

        driver.refresh()
        value = int.from_bytes(bytes(expected), "little", signed=True)
        self.still_title(value, f"the title with the record of the lost game, {value}")
        names, record = self.stored()
        self.assertEqual(record, expected, "the kept record is the native game's")
        self.assertEqual(sorted(names), ["Record.dat", "Record.dat.lock", "last-run.replay"], "no temporary file is kept")

        # A better record kept the same way shows on the next visit's title, as the native game shows it.
        error = driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            FS.writeFile('{FOLDER}/Record.dat', new Uint8Array([12, 0, 0, 0]));
            FS.syncfs(false, error => done(error ? String(error) : null));""")
        self.assertIsNone(error)
        driver.refresh()
        self.still_title(12, "the title with a record of 12")

        self.assertEqual(browser.console_errors(driver), [])


    def stored_replay(self):
        """user_data/last-run.replay as IndexedDB holds it (not the page's copy in memory)."""
        return self.driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            const open = indexedDB.open('{FOLDER}');
            open.onerror = () => done(null);
            open.onsuccess = () => {{
                const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')
                    .get('{FOLDER}/last-run.replay');
                get.onerror = () => done(null);
                get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents) : null);
            }};""")

    def test_the_flight_recorder_keeps_the_run_and_it_replays_natively(self):
        driver = self.driver
        driver.get(f"{self.site.address}?clock={CLOCK + 1}")
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, "z")
        # The title with whatever record an earlier test left: the same picture ten frames apart.
        before = [None]

        def standing(picture):
            still, before[0] = picture == before[0], picture
            return still
        browser.wait_for_picture(driver, standing, "the title to stand still", every=10)
        _, down = browser.hold(driver, "z")
        browser.wait_frames(driver, down + 1 + browser.STAGE_LIT, "the stage to fade in")
        browser.hold(driver, Keys.ARROW_RIGHT, frames=54)
        browser.hold(driver, Keys.ARROW_DOWN, frames=36)
        saves = browser.stats(driver, "userDataSaves")
        browser.hold(driver, Keys.ESCAPE, frames=0)
        browser.wait_for(lambda: browser.stats(driver, "status") == 0, "the game to end")
        browser.wait_for(lambda: browser.stats(driver, "userDataSaves") > saves, "the recording to be kept")

        text = self.stored_replay()
        self.assertIsNotNone(text, "no last-run.replay in IndexedDB")
        self.assertIn(f"\nclock {CLOCK + 1}\n", text, "the page's clock is the recording's seed")
        ended = re.search(r"# The run ended after frame (\d+)\.", text)
        self.assertIsNotNone(ended, text)
        checks = [(int(f), s, p) for f, s, p in re.findall(r"# frame (\d+) shows screen (\w{16}) palette (\w{16})", text)]
        self.assertGreaterEqual(len(checks), 3, text)

        with tempfile.TemporaryDirectory(prefix="velmora-web-recording-") as work:
            game = fresh_game(work)
            # The record the page began with (an earlier test's, kept in the same browser).
            start = re.search(r"# Record.dat at the start: (\w+)", text)
            self.assertIsNotNone(start, text)
            if start.group(1) != "none":
                (game / "user_data" / "Record.dat").write_bytes(bytes.fromhex(start.group(1)))
            recording = Path(work) / "last-run.replay"
            recording.write_text(text)
            trace = Path(work) / "trace.jsonl"
            subprocess.run([browser.NATIVE, "--data", str(game), "--input", str(recording), "--trace", str(trace)],
                           check=True, capture_output=True, timeout=browser.SAFETY)
            lines = [json.loads(line) for line in trace.read_text().splitlines()]
        self.assertEqual(len(lines), int(ended.group(1)), "the replay ran as many frames as the page")
        self.assertEqual(lines[-1]["sceneNo"], 1, "the run reached a game; the comparison would say little")
        for frame, screen, palette in checks:
            self.assertEqual((lines[frame - 1]["screen"], lines[frame - 1]["palette"]), (screen, palette),
                             f"frame {frame}: the replay shows another picture than the page did")
        self.assertEqual(browser.console_errors(driver), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
