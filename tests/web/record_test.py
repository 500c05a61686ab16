#!/usr/bin/python3
"""The record in a real browser: a game lost in the page writes it, the page keeps it in IndexedDB, and
the title shows it after a reload, as the native game shows the same record.

The page's ?clock=MS fixes the game's course as velmora-replay --clock does. With clock 12 and the left
arrow held from before play begins, the player is caught three times on stage 1 and the game is lost
3247 frames after it started (about 36 seconds): the course depends on nothing the browser's timing
changes, so the native replay tool, given the same clock and keys, says what the page must keep.
"""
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


def native_record():
    """The record file the native game leaves after the same game."""
    with tempfile.TemporaryDirectory(prefix="velmora-record-") as work:
        game = Path(work) / "game"
        for entry in ("bmp", "wave", "data"):
            shutil.copytree(browser.DATA / entry, game / entry)
        shutil.copy(browser.DATA / "Setting.ini", game / "Setting.ini")
        (game / "user_data").mkdir()
        script = Path(work) / "script.txt"
        script.write_text(SCRIPT)
        subprocess.run([browser.NATIVE, "--data", str(game), "--input", str(script), "--clock", str(CLOCK)],
                       check=True, capture_output=True, timeout=120)
        return list((game / "user_data" / "Record.dat").read_bytes())


class RecordAcrossReloads(browser.PageTest):
    def still_title(self, record, what):
        """Waits for the title, ends its ripple with Z and compares it with the native game's."""
        driver = self.driver
        browser.wait_for(lambda: browser.stats(driver, "frameStarts") >= 60, 30, "the title")
        browser.hold(driver, "z")
        expected = browser.reference_title(record)
        browser.wait_for(lambda: browser.screen(driver) == expected, 5, what)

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
            browser.wait_for(lambda: browser.stats(driver, "userDataSaves") >= 1, 120,
                             "the lost game's record to be written and kept")
        finally:
            browser.ActionChains(driver).key_up(Keys.ARROW_LEFT).perform()

        driver.refresh()
        value = int.from_bytes(bytes(expected), "little", signed=True)
        self.still_title(value, f"the title with the record of the lost game, {value}")
        names, record = self.stored()
        self.assertEqual((sorted(names), record), (["Record.dat", "Record.dat.lock"], expected),
                         "the kept folder holds the native game's record and its lock, with no temporary file")

        # A better record kept the same way shows on the next visit's title, as the native game shows it.
        error = driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            FS.writeFile('{FOLDER}/Record.dat', new Uint8Array([12, 0, 0, 0]));
            FS.syncfs(false, error => done(error ? String(error) : null));""")
        self.assertIsNone(error)
        driver.refresh()
        self.still_title(12, "the title with a record of 12")

        self.assertEqual(browser.console_errors(driver), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
