#!/usr/bin/python3
"""The page on a phone, in headless Chromium emulating one (a touch screen, no hover): the prompt says what
starts the game there, a tap on A does (the same still title as the native game's after A), the prompt
goes with it, the tapped button keeps no held or hovered look, and upright the picture takes the
screen's width.
"""
import unittest

import browser

# An upright phone, in CSS pixels.
PHONE = (390, 844)


class OnAPhone(browser.PageTest):
    def setUp(self):
        width, height = PHONE
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def centre(self, element_id):
        return self.driver.execute_script("""
            const r = document.getElementById(arguments[0]).getBoundingClientRect();
            return {x: r.left + r.width / 2, y: r.top + r.height / 2};""", element_id)

    def tap(self, element_id, frames=browser.HOLD_FRAMES):
        """A finger on the element while the game begins `frames` frames, then lifted."""
        driver = self.driver
        point = self.centre(element_id)
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        browser.wait_frames(driver, browser.frame_starts(driver) + frames, "frames with a finger down")
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def look(self, element_id):
        return self.driver.execute_script("""
            const s = getComputedStyle(document.getElementById(arguments[0]));
            return [s.backgroundColor, s.borderColor];""", element_id)

    def test_tap_a_to_play(self):
        driver = self.driver
        driver.get(self.site.address)
        browser.wait_frames(driver, 60, "the title")
        prompt = driver.find_element("id", "prompt")
        self.assertTrue(driver.find_element("id", "touch").is_displayed(), "no touch pad on a touch screen")
        self.assertTrue(prompt.is_displayed())
        self.assertEqual(prompt.text, "Tap A to play")

        # A tap on A is the game's A: it ends the title's ripple, as Z does natively, and starts the sound.
        untouched = self.look("button-b")
        self.tap("button-a")
        expected = browser.reference_title()
        browser.wait_for_picture(driver, lambda picture: picture == expected,
                                 "the still title as the native game shows it after A")
        browser.wait_for(lambda: browser.stats(driver, "audio") == "running", "the sound to start")
        self.assertFalse(prompt.is_displayed(), "the prompt stays after A was tapped")
        # The finger has gone: A looks as B, which no finger touched.
        browser.wait_frames(driver, browser.frame_starts(driver) + 2, "the frames after the tap")
        self.assertEqual(self.look("button-a"), untouched, "A keeps a held or hovered look after the tap")
        self.assertEqual(browser.console_errors(driver), [])

    def test_upright_the_picture_takes_the_width(self):
        driver = self.driver
        driver.get(self.site.address)
        browser.wait_frames(driver, 30, "the title")
        width, height = PHONE
        box = driver.execute_script("""
            const r = document.getElementById('screen').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height].map(Math.round);""")
        self.assertEqual(box[0], 0)
        self.assertEqual(box[2], width)
        self.assertAlmostEqual(box[3], width * 3 / 4, delta=1)  # placed in device pixels
        # The picture lies clear of the touch pad and the buttons below it.
        pad_top = driver.execute_script("return document.getElementById('pad').getBoundingClientRect().top;")
        self.assertLessEqual(box[1] + box[3], pad_top)


if __name__ == "__main__":
    unittest.main(verbosity=2)
