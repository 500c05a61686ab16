#!/usr/bin/python3
"""The options screen in headless Chromium: opened, worked and closed by the keyboard, by a game pad in
the standard mapping connected from the page (which then plays a whole game: starts it, pauses it with
Start, and quits it from the screen), and by the touch controls; the choices are kept in the browser's
store and hold after a reload. Every wait is for what the page shows or keeps.

Environment: as browser.py.
"""
import unittest

import browser
from browser import Keys

# The bronze of the port's plates' edges, which the game's own pictures never have.
EDGE = bytes((0x8A, 0x64, 0x34))
OPTIONS = "/game/user_data/options.ini"
# Raw standard-mapping button numbers.
SOUTH, EAST, BACK, START, UP, DOWN, LEFT, RIGHT = 0, 1, 8, 9, 12, 13, 14, 15


def edge_pixels(picture):
    return sum(1 for i in range(0, len(picture), 3) if picture[i:i + 3] == EDGE)


def brightness(picture):
    return sum(picture) / len(picture)


class OptionsInTheBrowser(browser.PageTest):
    def frames(self):
        return browser.stats(self.driver, "frames")

    def picture(self):
        return browser.screen(self.driver)

    def screen_open(self):
        # The screen's edge is a thousand pixels of bronze; the pause sign's a few hundred.
        return edge_pixels(self.picture()) > 800

    def wait_open(self, open_, what):
        browser.wait_for(lambda: self.screen_open() == open_, what)

    def kept(self):
        """The options file as the browser's store has it: written back once its write is done."""
        return self.driver.execute_script(
            "try { return FS.readFile(arguments[0], {encoding: 'utf8'}); } catch (e) { return ''; }", OPTIONS)

    def wait_kept(self, line):
        """The line in the file, and the file in the browser's store: the write back to it, begun as the
        file was replaced, has ended."""
        browser.wait_for(lambda: f"\n{line} " in self.kept(), f"'{line}' in user_data/options.ini")
        browser.wait_for(lambda: self.driver.execute_script(
            "return !(Module.velmoraSaving && Module.velmoraSaving.running);"), "the store to be written")

    def settle(self):
        """Three turns of the page's frame loop: the pad's watch has seen the last change and the game's
        loop, woken by it, has read the pad."""
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(() => done())));""")

    def connect_pad(self):
        """A pad in the standard mapping, connected from the page as a browser connects one."""
        self.driver.execute_script("""
            window.testPad = {connected: true, mapping: 'standard', id: 'test pad', index: 0, timestamp: 0,
                              axes: [0, 0, 0, 0],
                              buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
            navigator.getGamepads = () => [window.testPad];
            const event = new Event('gamepadconnected');
            event.gamepad = window.testPad;
            window.dispatchEvent(event);""")

    def pad(self, button, pressed):
        self.driver.execute_script("""
            const b = window.testPad.buttons[arguments[0]];
            b.pressed = arguments[1];
            b.value = arguments[1] ? 1 : 0;
            window.testPad.timestamp += 1;""", button, pressed)

    def press(self, button, then=None):
        """A button pressed until the game has taken it (the picture changes, or `then` holds), let go."""
        before = self.picture()
        self.pad(button, True)
        browser.wait_for(then or (lambda: self.picture() != before), f"button {button} to be taken")
        self.pad(button, False)
        self.settle()

    def press_until(self, button, holds, what):
        """Presses the button again and again until `holds`: a press the game does not take yet (Start
        before the game scene has begun) does nothing."""
        def pressed():
            self.pad(button, True)
            self.settle()
            self.pad(button, False)
            self.settle()
            return holds()
        browser.wait_for(pressed, what)

    def still_picture(self):
        """The picture once it stands still: the same after the page's frame loop has turned."""
        def still():
            before = self.picture()
            self.settle()
            after = self.picture()
            return after if after == before else None
        return browser.wait_for(still, "a still picture")

    def test_keyboard_pad_and_touch_and_the_choices_kept(self):
        driver = self.driver
        driver.set_window_size(960, 720)
        driver.get(self.site.address)
        browser.wait_frames(driver, 60, "the title")
        self.assertFalse(self.screen_open())

        # The keyboard: F1 opens it over the picture, the Sound page's volume two steps down, Escape
        # closes it (and only it: the game goes on).
        browser.hold(driver, Keys.F1, frames=0)  # no frame runs while the screen is open
        self.wait_open(True, "the options screen after F1")
        for key in ("z", Keys.ARROW_LEFT, Keys.ARROW_LEFT):
            before = self.picture()
            browser.hold(driver, key, frames=0)
            browser.wait_for(lambda: self.picture() != before, f"{key!r} on the screen")
        browser.hold(driver, Keys.ESCAPE, frames=0)
        self.wait_open(False, "the screen to close on Escape")
        self.wait_kept("volume = 80")
        frames = self.frames()
        browser.wait_for(lambda: self.frames() > frames + 10, "the game to go on")
        self.assertEqual(browser.stats(driver, "status"), None, "Escape on the screen ended the game")

        # Z ends the title's ripple: the still title, as the native game shows it.
        browser.hold(driver, "z")
        expected = browser.reference_title()
        browser.wait_for(lambda: self.picture() == expected, "the still title")

        # Then a pad alone, connected from the page: A starts a game (the title fades out), Start pauses
        # and resumes it, Back opens the options screen, the d-pad to the Brightness page, A into it,
        # right one step, B back to the list, down to Quit, A into it and A again ends the game.
        self.connect_pad()
        self.press(SOUTH, lambda: browser.changed_share(expected, self.picture()) > 0.3)
        self.press_until(START, lambda: driver.title == "Velmora \u2014 paused", "Start to pause the game")
        self.assertGreater(edge_pixels(self.picture()), 150, "the pause sign")
        self.press(START, lambda: driver.title == "Velmora")
        self.press(BACK, self.screen_open)
        for button in (DOWN, DOWN, DOWN, DOWN, SOUTH, RIGHT, EAST, DOWN, DOWN, SOUTH):
            self.press(button)
        self.wait_kept("brightness = 1")
        self.pad(SOUTH, True)
        browser.wait_for(lambda: browser.stats(driver, "status") == 0, "the game to end by the pad's Quit")
        self.pad(SOUTH, False)

        # A reload keeps the choices: the brightness lifts the title the native game shows.
        driver.refresh()
        browser.wait_frames(driver, 60, "the title again")
        browser.hold(driver, "z")
        expected = browser.reference_title()
        shown = browser.wait_for(lambda: browser.changed_share(expected, self.still_picture(), (0, 0, 320, 240)) < 0.5
                                 and self.still_picture(), "the still title")
        self.assertNotEqual(shown, expected, "the brightness was not kept")
        self.assertGreater(brightness(shown), brightness(expected) + 3, "the brightness was not kept")
        self.assertIn("\nvolume = 80 ", self.kept())

        # Touch: the options button opens the screen; A into the Sound page, the pad's left one step,
        # the options button again closes it.
        self.touch_at(5, 5)
        touch_button = self.centre("button-options")
        self.touch_at(*touch_button)
        self.wait_open(True, "the screen after the touch button")
        for target in ("button-a", "pad-left"):
            before = self.picture()
            self.touch_at(*self.centre(target))
            browser.wait_for(lambda: self.picture() != before, f"{target} on the screen")
        self.touch_at(*touch_button)
        self.wait_open(False, "the screen to close on the touch button")
        self.wait_kept("volume = 70")
        self.assertEqual(browser.console_errors(driver), [])

    def centre(self, element):
        """The middle of a touch control (the pad's left side for "pad-left"), in CSS pixels."""
        left = element == "pad-left"
        x, y, w, h = self.driver.execute_script("""
            const r = document.getElementById(arguments[0]).getBoundingClientRect();
            return [r.left, r.top, r.width, r.height];""", "pad" if left else element)
        return (x + w * 0.1, y + h / 2) if left else (x + w / 2, y + h / 2)

    def touch_at(self, x, y):
        for phase, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": phase, "touchPoints": points})


if __name__ == "__main__":
    unittest.main(verbosity=2)
