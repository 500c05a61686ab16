#!/usr/bin/python3
"""The game played in a real browser: headless Chromium on the site served on 127.0.0.1.

One visit, in the order a player makes it: the title comes up (the same pixels as the native game),
the first key starts the sound, F12 downloads the picture, Alt+Enter and F11 switch full screen, Z
twice starts a game whose stage is drawn and heard (the same pixels as the native game's at the same
frame), the arrows, a game pad and the touch pad move the view, Space pauses, the game stands still
while the page is behind another, Escape ends it and the page says so. The console shows no error on
the way. Then F10's whole-number scaling, and the 640x480 screen.

Every wait is for the game's frames or pictures (see browser.py); ?clock=MS makes the course of the
game the native replay tool's with the same clock.
"""
import shutil
import tempfile
import unittest
from pathlib import Path

import browser
from browser import Keys

CLOCK = 4242
# The native game's run: the title faded in, its ripple ended by A, A again at frame 61 starts a game.
START = "45\n1 z\n14\n1 z\n"
START_FRAME = 61
# Frames from the one that starts a game to the first with the stage fully lit: the title's fade-out,
# the frame that leaves it, the set-up and the stage's fade-in.
STAGE_LIT = 91
# Frames a walk lasts (about 0.4 s).
WALK = 36
# The share of the play view that a short walk changes at least (0.27 and more when measured; standing
# still changes none of it, the light's slow darkening aside).
MOVED = 0.1


class PlayInTheBrowser(browser.PageTest):
    def frames(self):
        return browser.frame_starts(self.driver)

    def picture(self):
        return browser.screen(self.driver)

    def after_frames(self, count, what):
        """The picture once the game has begun `count` more frames."""
        browser.wait_frames(self.driver, self.frames() + count, what)
        return self.picture()

    def moves_view(self, press, directions):
        """Tries each direction, holding it for a walk, until the view moves (a wall may stand in the way
        of some); answers the share of the play view that changed."""
        best = 0.0
        for direction in directions:
            before = self.picture()
            press(direction)
            after = self.after_frames(2, "the frame after a walk")
            best = max(best, browser.changed_share(before, after))
            if best > MOVED:
                break
        return best

    def walk(self, key):
        browser.hold(self.driver, key, frames=WALK)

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
        driver.get(f"{self.site.address}?clock={CLOCK}")
        self.assertEqual(driver.title, "Velmora")

        # The title runs before any key, and the page asks for the click or key that lets sound start.
        browser.wait_frames(driver, 60, "the title's first 60 frames")
        prompt = driver.find_element("id", "prompt")
        self.assertTrue(prompt.is_displayed())
        self.assertIn("press a key", prompt.text)
        self.assertEqual(browser.stats(driver, "audio"), "waiting")

        # Z ends the logo's ripple: the still title is the native game's, pixel for pixel. The key was
        # the first gesture, so the sound has started and the prompt is gone.
        browser.hold(driver, "z")
        expected = browser.reference_title()
        browser.wait_for_picture(driver, lambda picture: picture == expected,
                                 "the still title as the native game shows it")
        browser.wait_for(lambda: browser.stats(driver, "audio") == "running", "the sound to start")
        self.assertFalse(prompt.is_displayed())

        # F12 downloads the picture as a 320x240 PNG; Alt+Enter and F11 switch full screen.
        browser.hold(driver, Keys.F12)
        shots = browser.wait_for(lambda: list(self.downloads.glob("velmora-*.png")), "the screenshot")
        self.assertEqual(browser.read_png(shots[0]), (320, 240, expected))
        fullscreen = "return !!document.fullscreenElement;"
        browser.hold(driver, Keys.ALT, Keys.ENTER)
        browser.wait_for(lambda: driver.execute_script(fullscreen), "full screen after Alt+Enter")
        browser.hold(driver, Keys.F11)
        browser.wait_for(lambda: not driver.execute_script(fullscreen), "a window again after F11")

        # Z again starts a game: the door creaks and, once the title has faded out and the stage in,
        # the stage is drawn by lamplight, as the native game draws it that many frames after its start.
        driver.execute_script("VelmoraPage.stats.audioPeak = 0;")
        before, down = browser.hold(driver, "z")
        browser.wait_for(lambda: browser.stats(driver, "audioPeak") > 0.05, "the start of a game to be heard")
        browser.wait_frames(driver, down + 1 + STAGE_LIT, "the stage to fade in")
        shown_frame, lit = browser.shown(driver)
        # The game saw Z in one of the frames before + 1 .. down + 1.
        first = START_FRAME + shown_frame - (down + 1)
        last = START_FRAME + shown_frame - (before + 1)
        native = browser.native_pictures(f"{START}{last - START_FRAME + 1}\n", first, last, clock=CLOCK)
        self.assertIn(lit, native.values(),
                      f"the stage differs from the native game's in frames {first} to {last} of the same run")

        # Standing still, the view hardly changes; walking moves it, by the arrows, by a game pad's d-pad
        # (a pad in the standard layout, connected in the middle of the game) and by the touch pad.
        still = self.after_frames(WALK, "a walk's time standing still")
        self.assertLess(browser.changed_share(lit, still), MOVED / 2, "the view changes without a step")
        arrows = [Keys.ARROW_RIGHT, Keys.ARROW_LEFT, Keys.ARROW_DOWN, Keys.ARROW_UP]
        self.assertGreater(self.moves_view(self.walk, arrows), MOVED, "the arrows do not move the view")
        self.assertGreater(self.moves_view(self.press_pad_button, [15, 14, 13, 12]), MOVED,
                           "the game pad does not move the view")
        self.assertGreater(self.moves_view(self.touch_pad, [(1, 0), (-1, 0), (0, 1), (0, -1)]), MOVED,
                           "the touch pad does not move the view")
        self.assertTrue(driver.find_element("id", "pad").is_displayed(), "the touch pad did not show")

        # Space pauses: nothing moves, whatever is held; Space again goes on.
        browser.hold(driver, Keys.SPACE)
        browser.wait_for(lambda: driver.title == "Velmora \u2014 paused", "the window's title to say paused")
        paused = self.after_frames(2, "the first paused frames")
        self.walk(Keys.ARROW_RIGHT)
        self.walk(Keys.ARROW_DOWN)
        self.assertEqual(self.after_frames(2, "the frames after the walks"), paused, "the game moved while paused")
        browser.hold(driver, Keys.SPACE)
        browser.wait_for(lambda: driver.title == "Velmora", "the window's title to lose the word paused")
        self.assertGreater(self.moves_view(self.walk, arrows), MOVED, "the game did not go on after the second Space")

        # Another tab in front: the game stands still until its page is in front again. A frame whose
        # wait was under way when the page left still runs, as on the desktop: at most one.
        driver.execute_script("""
            window.away = {left: null, back: null};
            window.addEventListener('blur', () => { away.left = performance.now(); });
            window.addEventListener('focus', () => { away.back = performance.now(); });""")
        browser.behind_another_tab(driver)
        browser.wait_frames(driver, self.frames() + 20, "the game to go on once in front again")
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
        browser.hold(driver, Keys.ESCAPE, frames=0)
        browser.wait_for(lambda: browser.stats(driver, "status") is not None, "the game to end")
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
            browser.wait_frames(driver, 30, "the title")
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
            browser.wait_for(lambda: box() == fill, f"the picture filling {fill}")
            saves = browser.stats(driver, "userDataSaves")
            browser.hold(driver, Keys.F10)
            browser.wait_for(lambda: box() == whole, f"the picture scaled by {scale} at {whole}")
            browser.wait_for(lambda: browser.stats(driver, "userDataSaves") > saves, "the choice to be kept")
            self.assertIn("\nscaling = whole ", driver.execute_script(
                "return FS.readFile('/game/user_data/options.ini', {encoding: 'utf8'});"))

            # The next visit starts with the choice; F10 again fills the window.
            driver.refresh()
            browser.wait_frames(driver, 30, "the title again")
            browser.wait_for(lambda: box() == whole, "the kept choice on the next visit")
            browser.hold(driver, Keys.F10)
            browser.wait_for(lambda: box() == fill, "the picture filling again")
            self.assertEqual(browser.console_errors(driver), [])
        finally:
            driver.set_window_size(960, 720)

    def test_the_640x480_display(self):
        # ?display=1 sets Setting.ini for the visit: the 640x480 screen, each pixel doubled, showing the
        # same title as the native game.
        driver = self.driver
        driver.get(f"{self.site.address}?display=1")
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, "z")
        expected = browser.reference_title()
        browser.wait_for_picture(driver, lambda picture: picture == expected, "the still title on the 640x480 screen")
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
        """A game pad in the standard layout with one button held for a walk (d-pad: 12 up, 13 down,
        14 left, 15 right), as the Gamepad API would report it."""
        until = self.frames() + WALK
        self.driver.execute_script("""
            const held = arguments[0], until = arguments[1];
            const pad = {connected: true, mapping: 'standard', id: 'test pad', index: 0, axes: [0, 0, 0, 0],
                         buttons: Array.from({length: 17},
                                             (_, i) => ({pressed: i === held, value: i === held ? 1 : 0}))};
            navigator.getGamepads = () => VelmoraPage.stats.frameStarts < until ? [null, pad] : [];
            const event = new Event('gamepadconnected');
            event.gamepad = pad;
            window.dispatchEvent(event);""",
                                   button, until)
        browser.wait_frames(self.driver, until + 1, "the game pad's walk")

    def touch_pad(self, direction):
        """A finger held on the touch pad, towards one side, for a walk."""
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
        browser.wait_frames(self.driver, self.frames() + WALK, "the touch pad's walk")
        self.touch(1, [])

    def touch(self, phase, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": ["touchStart", "touchEnd"][phase], "touchPoints": points})


if __name__ == "__main__":
    unittest.main(verbosity=2)
