#!/usr/bin/python3
"""The game played in a real browser: headless Chromium on the site served on 127.0.0.1.

One visit, in the order a player makes it: the title comes up (the same pixels as the native game),
the first key starts the sound, F12 downloads the picture, Alt+Enter and F11 switch full screen, Z
twice starts a game whose stage is drawn and heard, the arrows, a game pad and the touch pad move the
view, Space pauses, the game stands still while the page is behind another, Escape ends it and the page
says so. The console shows no error on the way. Then F10's whole-number scaling, and the 640x480 screen.
"""
import shutil
import tempfile
import time
import unittest
from pathlib import Path

import browser
from browser import Keys

# The share of the play view that a short walk changes at least (0.27 and more when measured; standing
# still changes none of it, the light's slow darkening aside).
MOVED = 0.1


class PlayInTheBrowser(browser.PageTest):
    def frames(self):
        return browser.stats(self.driver, "frameStarts")

    def picture(self):
        return browser.screen(self.driver)

    def moves_view(self, press, directions):
        """Tries each direction until the view moves (a wall may stand in the way of some); answers the
        share of the play view that changed."""
        best = 0.0
        for direction in directions:
            before = self.picture()
            press(direction)
            time.sleep(0.1)
            best = max(best, browser.changed_share(before, self.picture()))
            if best > MOVED:
                break
        return best

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.downloads = Path(tempfile.mkdtemp(prefix="velmora-downloads-"))
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": str(cls.downloads)})

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def test_a_visit(self):
        driver = self.driver
        driver.get(self.site.address)
        self.assertEqual(driver.title, "Velmora")

        # The title runs before any key, and the page asks for the click or key that lets sound start.
        browser.wait_for(lambda: self.frames() >= 60, 30, "the title's first 60 frames")
        prompt = driver.find_element("id", "prompt")
        self.assertTrue(prompt.is_displayed())
        self.assertIn("press a key", prompt.text)
        self.assertEqual(browser.stats(driver, "audio"), "waiting")

        # Z ends the logo's ripple: the still title is the native game's, pixel for pixel. The key was
        # the first gesture, so the sound has started and the prompt is gone.
        browser.hold(driver, "z")
        expected = browser.reference_title()
        browser.wait_for(lambda: self.picture() == expected, 5, "the still title as the native game shows it")
        browser.wait_for(lambda: browser.stats(driver, "audio") == "running", 5, "the sound to start")
        self.assertFalse(prompt.is_displayed())

        # F12 downloads the picture as a 320x240 PNG; Alt+Enter and F11 switch full screen.
        browser.hold(driver, Keys.F12)
        shots = browser.wait_for(lambda: list(self.downloads.glob("velmora-*.png")), 5, "the screenshot")
        self.assertEqual(browser.read_png(shots[0]), (320, 240, expected))
        fullscreen = "return !!document.fullscreenElement;"
        browser.ActionChains(driver).key_down(Keys.ALT).key_down(Keys.ENTER).pause(0.1).key_up(Keys.ENTER) \
            .key_up(Keys.ALT).perform()
        browser.wait_for(lambda: driver.execute_script(fullscreen), 3, "full screen after Alt+Enter")
        browser.hold(driver, Keys.F11)
        browser.wait_for(lambda: not driver.execute_script(fullscreen), 3, "a window again after F11")

        # Z again starts a game: the door creaks and, once the title has faded out and the stage in,
        # the stage is drawn by lamplight.
        driver.execute_script("VelmoraPage.stats.audioPeak = 0;")
        browser.hold(driver, "z")
        browser.wait_for(lambda: browser.stats(driver, "audioPeak") > 0.05, 5, "the start of a game to be heard")
        browser.wait_for(lambda: browser.lit_share(self.picture()) > 0.3, 10, "the stage to be drawn")
        time.sleep(0.6)  # the stage's fade-in
        self.assertGreater(browser.changed_share(expected, self.picture()), 0.5, "the title is still shown")

        # Standing still, the view hardly changes; walking moves it, by the arrows, by a game pad's d-pad
        # (a pad in the standard layout, connected in the middle of the game) and by the touch pad.
        still = self.picture()
        time.sleep(0.4)
        self.assertLess(browser.changed_share(still, self.picture()), MOVED / 2, "the view changes without a step")
        arrows = [Keys.ARROW_RIGHT, Keys.ARROW_LEFT, Keys.ARROW_DOWN, Keys.ARROW_UP]
        self.assertGreater(self.moves_view(lambda key: browser.hold(driver, key, 0.4), arrows), MOVED,
                           "the arrows do not move the view")
        self.assertGreater(self.moves_view(self.press_pad_button, [15, 14, 13, 12]), MOVED,
                           "the game pad does not move the view")
        self.assertGreater(self.moves_view(self.touch_pad, [(1, 0), (-1, 0), (0, 1), (0, -1)]), MOVED,
                           "the touch pad does not move the view")
        self.assertTrue(driver.find_element("id", "pad").is_displayed(), "the touch pad did not show")

        # Space pauses: nothing moves, whatever is held; Space again goes on.
        browser.hold(driver, Keys.SPACE)
        time.sleep(0.2)
        paused = self.picture()
        browser.hold(driver, Keys.ARROW_RIGHT, 0.3)
        browser.hold(driver, Keys.ARROW_DOWN, 0.3)
        self.assertEqual(self.picture(), paused, "the game moved while paused")
        self.assertEqual(driver.title, "Velmora \u2014 paused")
        browser.hold(driver, Keys.SPACE)
        time.sleep(0.1)
        self.assertEqual(driver.title, "Velmora")
        self.assertGreater(self.moves_view(lambda key: browser.hold(driver, key, 0.4), arrows), MOVED,
                           "the game did not go on after the second Space")

        # Another tab in front: the game stands still until its page is in front again. A frame whose
        # wait was under way when the page left still runs, as on the desktop: at most one.
        driver.execute_script("""
            window.away = {left: null, back: null};
            window.addEventListener('blur', () => { away.left = performance.now(); });
            window.addEventListener('focus', () => { away.back = performance.now(); });""")
        game_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        time.sleep(1.0)
        driver.close()
        driver.switch_to.window(game_tab)
        frames_back = self.frames()
        browser.wait_for(lambda: self.frames() > frames_back + 20, 5, "the game to go on once in front again")
        left, back, starts = driver.execute_script("""
            const s = VelmoraPage.stats, starts = [];
            for (let i = Math.max(0, s.frameStarts - 2000); i < s.frameStarts; ++i)
                starts.push(s.frameStartTimes[i % s.frameStartTimes.length]);
            return [away.left, away.back, starts];""")
        self.assertIsNotNone(left, "the page did not lose the focus")
        self.assertIsNotNone(back, "the page did not get the focus back")
        self.assertGreater(back - left, 500)
        behind = [t for t in starts if left < t < back]
        self.assertLessEqual(len(behind), 1, "frames ran while the page was behind another")

        # Escape ends the game; the page says so and offers to start again.
        browser.hold(driver, Keys.ESCAPE)
        browser.wait_for(lambda: browser.stats(driver, "status") is not None, 5, "the game to end")
        self.assertEqual(browser.stats(driver, "status"), 0)
        notice = driver.find_element("id", "notice")
        self.assertTrue(notice.is_displayed())
        self.assertIn("ended", notice.text)
        self.assertIn("Play again", notice.text)

        self.assertEqual(browser.console_errors(driver), [])

    def test_f10_switches_whole_number_scaling_and_the_page_keeps_the_choice(self):
        driver = self.driver
        driver.set_window_size(1000, 700)
        try:
            driver.get(self.site.address)
            browser.wait_for(lambda: self.frames() >= 30, 30, "the title")
            ratio, width, height = driver.execute_script(
                "return [devicePixelRatio, Math.round(innerWidth * devicePixelRatio), "
                "Math.round(innerHeight * devicePixelRatio)];")

            def box():
                return driver.execute_script("""
                    const r = document.getElementById('screen').getBoundingClientRect();
                    return [r.left, r.top, r.width, r.height].map(v => Math.round(v * devicePixelRatio));""")

            def centred(w, h):
                return [(width - w) // 2, (height - h) // 2, w, h]

            # Filling: the largest 4:3 area. Whole-number: the largest whole multiple of 320x240.
            fill = centred(min(width, height * 4 // 3), min(height, width * 3 // 4))
            scale = min(width // 320, height // 240)
            whole = centred(320 * scale, 240 * scale)
            self.assertNotEqual(fill, whole, "a window where the two differ")
            browser.wait_for(lambda: box() == fill, 5, f"the picture filling {fill}")
            saves = browser.stats(driver, "userDataSaves")
            browser.hold(driver, Keys.F10)
            browser.wait_for(lambda: box() == whole, 5, f"the picture scaled by {scale} at {whole}")
            browser.wait_for(lambda: browser.stats(driver, "userDataSaves") > saves, 5, "the choice to be kept")
            self.assertIn("\nscaling = whole ", driver.execute_script(
                "return FS.readFile('/game/user_data/options.ini', {encoding: 'utf8'});"))

            # The next visit starts with the choice; F10 again fills the window.
            driver.refresh()
            browser.wait_for(lambda: self.frames() >= 30, 30, "the title again")
            browser.wait_for(lambda: box() == whole, 5, "the kept choice on the next visit")
            browser.hold(driver, Keys.F10)
            browser.wait_for(lambda: box() == fill, 5, "the picture filling again")
            self.assertEqual(browser.console_errors(driver), [])
        finally:
            driver.set_window_size(960, 720)

    def test_the_640x480_display(self):
        # ?display=1 sets Setting.ini for the visit: the 640x480 screen, each pixel doubled, showing the
        # same title as the native game.
        driver = self.driver
        driver.get(f"{self.site.address}?display=1")
        browser.wait_for(lambda: browser.stats(driver, "frameStarts") >= 60, 30, "the title")
        browser.hold(driver, "z")
        expected = browser.reference_title()
        browser.wait_for(lambda: self.picture() == expected, 5, "the still title on the 640x480 screen")
        size, uneven = driver.execute_script("""
            const canvas = document.getElementById('screen');
            const p = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let uneven = 0;
            for (let y = 0; y < canvas.height; y += 2)
                for (let x = 0; x < canvas.width; x += 2) {
                    const at = (dx, dy) => 4 * ((y + dy) * canvas.width + x + dx);
                    for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]])
                        for (let c = 0; c < 3; ++c) if (p[at(dx, dy) + c] !== p[at(0, 0) + c]) { ++uneven; break; }
                }
            return [[canvas.width, canvas.height], uneven];""")
        self.assertEqual(size, [640, 480])
        self.assertEqual(uneven, 0, "pixels of the 640x480 screen are not doubled")

    def press_pad_button(self, button):
        """A game pad in the standard layout with one button held for 0.4 s (d-pad: 12 up, 13 down,
        14 left, 15 right), as the Gamepad API would report it."""
        self.driver.execute_script("""
            const held = arguments[0];
            const pad = {connected: true, mapping: 'standard', id: 'test pad', index: 0, axes: [0, 0, 0, 0],
                         buttons: Array.from({length: 17},
                                             (_, i) => ({pressed: i === held, value: i === held ? 1 : 0}))};
            navigator.getGamepads = () => [null, pad];
            setTimeout(() => { navigator.getGamepads = () => []; }, 400);""", button)
        time.sleep(0.45)

    def touch_pad(self, direction):
        """A finger held on the touch pad, towards one side, for 0.4 s."""
        box = self.driver.execute_script("""
            const r = document.getElementById('pad').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height];""")
        if box[2] == 0:  # hidden until the first touch: touch anywhere first
            self.touch(0, [{"x": 5, "y": 5}])
            self.touch(1, [])
            box = self.driver.execute_script("""
                const r = document.getElementById('pad').getBoundingClientRect();
                return [r.left, r.top, r.width, r.height];""")
        x = box[0] + box[2] / 2 + direction[0] * box[2] * 0.4
        y = box[1] + box[3] / 2 + direction[1] * box[3] * 0.4
        self.touch(0, [{"x": x, "y": y}])
        time.sleep(0.4)
        self.touch(1, [])

    def touch(self, phase, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": ["touchStart", "touchEnd"][phase], "touchPoints": points})


if __name__ == "__main__":
    unittest.main(verbosity=2)
