#!/usr/bin/python3
"""The page paced by the display, in headless Chromium: after a stall of the page's thread the game goes on
without a burst of frames to catch up; while the page is hidden its sound is suspended (the output asks
for no samples) and it resumes with the game; Escape ends the game in full screen too, and the page's
"Play again" starts a new one.

That the paced page still plays the native game's course, picture for picture and frame for frame, is
shown by play_test.py (pictures) and record_test.py (the flight recorder's run replayed natively).
"""
import unittest

import browser
from browser import Keys

# Frames a refresh runs at most at 60 Hz: the game's rule is one frame per 11 ms of its clock.
MOST_PER_REFRESH = 2
# Sound frames the output may still take once the page is hidden: what it had asked for already
# (three blocks of 512) and one more block; a second of sound is some 44100 frames or more.
TAKEN_WHILE_HIDDEN = 4 * 512


class PacedByTheDisplay(browser.PageTest):
    def refreshes(self, count, before=""):
        """Runs `before` (a script) on the page, then waits for `count` screen refreshes; answers the
        frames the game began before the script and after the refreshes."""
        return self.driver.execute_async_script(f"""
            const done = arguments[arguments.length - 1];
            const first = VelmoraPage.stats.frameStarts;
            {before}
            let left = {count};
            const next = () => {{
                if (--left > 0) requestAnimationFrame(next);
                else done([first, VelmoraPage.stats.frameStarts]);
            }};
            requestAnimationFrame(next);""")

    def test_a_stall_is_not_caught_up(self):
        driver = self.driver
        driver.get(self.site.address)
        browser.wait_frames(driver, 60, "the title")
        # Half a second in which the page's thread does nothing else: 45 frames' worth of the game's time.
        first, last = self.refreshes(10, "const until = performance.now() + 500; while (performance.now() < until) {}")
        self.assertGreater(last, first, "the game did not go on after the stall")
        self.assertLessEqual(last - first, 10 * MOST_PER_REFRESH,
                             "the frames of the stall were caught up in a burst")
        # Steadily, the refreshes run the frames due: about one and a half a refresh at 60 Hz.
        first, last = self.refreshes(60)
        self.assertGreaterEqual(last - first, 60, "fewer frames than refreshes: the game runs slow")
        self.assertLessEqual(last - first, 60 * MOST_PER_REFRESH)
        self.assertEqual(browser.console_errors(driver), [])

    def test_the_sound_is_suspended_while_the_page_is_hidden(self):
        driver = self.driver
        driver.get(self.site.address)
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, "z")
        browser.wait_for(lambda: browser.stats(driver, "audio") == "running", "the sound to start")
        driver.execute_script("""
            window.away = [];
            document.addEventListener('visibilitychange', () => away.push(
                [document.visibilityState, VelmoraPage.stats.audio, VelmoraPage.stats.audioFrames]));""")
        browser.behind_another_tab(driver)
        browser.wait_for(lambda: len(driver.execute_script("return away;")) >= 2, "the page to be hidden and shown")
        (hidden, _, frames_hidden), (shown, audio_shown, frames_shown) = driver.execute_script("return away;")[:2]
        self.assertEqual((hidden, shown), ("hidden", "visible"))
        self.assertEqual(audio_shown, "suspended", "the sound was not suspended while the page was hidden")
        self.assertLessEqual(frames_shown - frames_hidden, TAKEN_WHILE_HIDDEN,
                             "the output went on taking sound while the page was hidden")
        # The game goes on, and its sound with it.
        browser.wait_frames(driver, browser.frame_starts(driver) + 10, "the game to go on")
        browser.wait_for(lambda: browser.stats(driver, "audio") == "running", "the sound to resume")
        browser.wait_for(lambda: browser.stats(driver, "audioFrames") > frames_shown + 4096,
                         "the output to take sound again")
        self.assertEqual(browser.console_errors(driver), [])

    def test_escape_ends_the_game_in_full_screen_and_play_again_starts_anew(self):
        driver = self.driver
        driver.get(self.site.address)
        browser.wait_frames(driver, 60, "the title")
        browser.hold(driver, Keys.ALT, Keys.ENTER)
        browser.wait_for(lambda: driver.execute_script("return !!document.fullscreenElement;"), "full screen")
        driver.execute_script("window.sameVisit = true;")
        browser.hold(driver, Keys.ESCAPE, frames=0)
        browser.wait_for(lambda: browser.stats(driver, "status") is not None, "the game to end")
        self.assertEqual(browser.stats(driver, "status"), 0)
        notice = driver.find_element("id", "notice")
        self.assertIn("ended", notice.text)
        notice.find_element("tag name", "button").click()
        browser.wait_for(lambda: driver.execute_script(
            "return !window.sameVisit && window.VelmoraPage && VelmoraPage.stats.frameStarts >= 30;"),
            "a new game's title after Play again")
        self.assertEqual(browser.stats(driver, "status"), None)
        self.assertEqual(browser.console_errors(driver), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
