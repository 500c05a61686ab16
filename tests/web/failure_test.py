#!/usr/bin/python3
"""Start-up failures in a real browser show their text on the page, never a blank canvas: a browser
without WebAssembly, a site whose data package is missing, and a data package that lacks one of the
game's files; the same for the compressed files the page unpacks itself (missing, damaged, cut short,
the page's own script among them, a packed data package with a bad header or bytes other than the
build's). A browser without Web Audio is no failure: the game goes on silent and the page says so,
as the desktop game does without a sound card.
"""
import gzip
import shutil
import struct
import tempfile
import unittest
from pathlib import Path

import browser


class FailuresInWords(browser.PageTest):
    @classmethod
    def setUpClass(cls):
        # Broken copies of the site, beside a whole one, served from one folder.
        cls.work = Path(tempfile.mkdtemp(prefix="velmora-broken-sites-"))
        for name in ("whole", "no-data", "no-file", "no-packed-data", "damaged-data", "short-wasm", "short-page",
                     "misplaced-change", "altered-byte"):
            shutil.copytree(browser.SITE, cls.work / name)
        (cls.work / "no-data" / "velmora.data").unlink()
        packed = browser.packed_names()
        (cls.work / "no-packed-data" / packed["data"]).unlink()
        data = cls.work / "damaged-data" / packed["data"]
        damaged = bytearray(data.read_bytes())
        damaged[len(damaged) // 2:len(damaged) // 2 + 64] = bytes(64)
        data.write_bytes(bytes(damaged))
        # The packed form gzipped whole again, once with its first change placed past the end, once with
        # one of its bytes other than the build's (a well-made form, of the right size).
        form = bytearray(gzip.decompress((browser.SITE / packed["data"]).read_bytes()))
        assert form[:4] == b"VPAK", "the site's data is not in its packed form"
        misplaced = bytearray(form)
        struct.pack_into("<I", misplaced, 20, 0xFFFFFFF0)
        altered = bytearray(form)
        altered[len(form) // 2] ^= 1
        for folder, changed in (("misplaced-change", misplaced), ("altered-byte", altered)):
            (cls.work / folder / packed["data"]).write_bytes(gzip.compress(bytes(changed), 9, mtime=0))
        wasm = cls.work / "short-wasm" / packed["wasm"]
        wasm.write_bytes(wasm.read_bytes()[:len(wasm.read_bytes()) // 3])
        page = cls.work / "short-page" / packed["page"]
        page.write_bytes(page.read_bytes()[:len(page.read_bytes()) // 3])
        script = cls.work / "no-file" / "velmora.js"
        text = script.read_text(encoding="utf-8")
        assert "/game/bmp/文字.bmp" in text, "the data package no longer names the letters' picture"
        script.write_text(text.replace("/game/bmp/文字.bmp", "/game/bmp/文字.xxx"), encoding="utf-8")
        cls.served = cls.work
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.work, ignore_errors=True)

    def load(self, folder, before_page=None):
        """Loads a copy of the site, with a script run before the page's own."""
        driver = self.driver
        added = None
        if before_page:
            added = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before_page})
        try:
            driver.get(f"{self.site.address}{folder}/")
        finally:
            if added:
                driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                       {"identifier": added["identifier"]})

    def notice_after_loading(self, folder, before_page=None):
        """Loads a copy of the site; answers the message the page comes to show."""
        self.load(folder, before_page)

        def message():
            # Found afresh each time: the one of the page now shown.
            notice = self.driver.find_element("id", "notice")
            text = notice.text if notice.is_displayed() else ""
            return text if text and "Loading" not in text else None
        return browser.wait_for(message, f"a message on the page of {folder}")

    def test_each_failure_says_what_went_wrong(self):
        # The plain files are what a browser without DecompressionStream fetches.
        plain = "delete window.DecompressionStream;"
        cases = [
            ("no WebAssembly", "whole", "delete window.WebAssembly;", ["cannot run here", "WebAssembly"]),
            ("the data package missing", "no-data", plain, ["could not load", "velmora.data"]),
            ("a file missing from the data", "no-file", plain, ["could not start", "bmp/文字.bmp is missing"]),
            ("the compressed data missing", "no-packed-data", None, ["could not load", "velmora.data", "404"]),
            ("the compressed data damaged", "damaged-data", None, ["could not load", "velmora.data"]),
            ("the compressed program cut short", "short-wasm", None, ["could not load", "velmora.wasm"]),
            ("the page's compressed script cut short", "short-page", None, ["could not load", "velmora-page.js"]),
            ("a packed change out of place", "misplaced-change", None, ["could not load", "out of place", "damaged"]),
            ("a packed byte altered", "altered-byte", None, ["could not load", "other bytes", "damaged"]),
        ]
        for name, folder, before_page, words in cases:
            with self.subTest(name):
                text = self.notice_after_loading(folder, before_page)
                for word in words:
                    self.assertIn(word, text)
                self.assertIn("Try again", text)

    def test_without_web_audio_the_game_goes_on_silent(self):
        driver = self.driver
        self.load("whole", "delete window.AudioContext; delete window.webkitAudioContext;")
        browser.wait_frames(driver, 61, "the game to run silent")
        browser.hold(driver, "z")
        browser.wait_frames(driver, 121, "the game to go on")
        self.assertEqual(browser.stats(driver, "audio"), "unavailable")
        self.assertTrue(driver.find_element("id", "no-sound").is_displayed())
        self.assertFalse(driver.find_element("id", "prompt").is_displayed())
        self.assertFalse(driver.find_element("id", "notice").is_displayed())


if __name__ == "__main__":
    unittest.main(verbosity=2)
