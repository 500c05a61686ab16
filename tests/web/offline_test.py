#!/usr/bin/python3
"""The page installed and offline: Chrome's own installability check finds nothing missing, one visit
keeps the site so that the game starts and plays with the server gone, and a new build reaches the
player once the browser has found it.

The site is served from a copy of the built one, so that the test may make a new build of it.
"""
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import browser

TOP = browser.HERE.parent.parent
CLOCK = 12


def worker_version(site):
    """The version the build wrote into the site's service worker."""
    for line in (site / "service-worker.js").read_text().splitlines():
        if line.startswith("const VERSION = "):
            return line.split("'")[1]
    raise AssertionError("the service worker names no version")


class InstalledAndOffline(browser.PageTest):
    @classmethod
    def setUpClass(cls):
        browser.require_browser()
        cls.copy = Path(tempfile.mkdtemp(prefix="velmora-site-"))
        cls.served = cls.copy / "site"
        shutil.copytree(browser.SITE, cls.served)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.copy, ignore_errors=True)

    def kept_versions(self):
        """The versions of the site the browser keeps (its caches' names) once the page's worker is in
        control."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready
                .then(() => navigator.serviceWorker.controller ? caches.keys() : null)
                .then(names => done(names), error => done(String(error)));""")

    def wait_kept(self, version):
        browser.wait_for(lambda: self.kept_versions() == [f"velmora-{version}"],
                         f"the browser to keep version {version} of the site, and only it")

    def still_title(self):
        """Waits for the title, ends its ripple with Z and compares it with the native game's."""
        browser.wait_frames(self.driver, 60, "the title")
        browser.hold(self.driver, "z")
        expected = browser.reference_title()
        browser.wait_for_picture(self.driver, lambda picture: picture == expected, "the still title")

    def test_1_installable(self):
        driver = self.driver
        driver.get(self.site.address)
        self.wait_kept(worker_version(self.served))
        answer = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(answer.get("installabilityErrors"), [], "Chrome finds the page not installable")
        manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [], "the manifest has faults")
        # The icons it names are the sizes it says (Chrome only checks the one it would use).
        for name, size in (("icon-192.png", 192), ("icon-512.png", 512), ("icon-maskable-512.png", 512)):
            width, height, _ = browser.read_png(self.served / name)
            self.assertEqual((width, height), (size, size), name)
        self.assertEqual(browser.console_errors(driver), [])

    def test_2_plays_with_the_server_gone(self):
        driver = self.driver
        driver.get(f"{self.site.address}?clock={CLOCK}")
        self.wait_kept(worker_version(self.served))
        self.site.close()
        try:
            # The browser's error page has no VelmoraPage at all: the frames below come from the kept site.
            driver.refresh()
            self.still_title()
            _, down = browser.hold(driver, "z")
            browser.wait_frames(driver, down + 1 + browser.STAGE_LIT, "the stage to fade in")
            lit = browser.lit_share(browser.screen(driver))
            self.assertGreater(lit, 0.3, "the stage is shown, lit by the lamp")
            self.assertEqual(browser.stats(driver, "status"), None, "the game goes on")
            self.assertEqual(browser.console_errors(driver), [])
        finally:
            self.site = browser.Site(self.served)
            type(self).site = self.site

    def test_3_a_new_build_replaces_the_kept_one(self):
        driver = self.driver
        driver.get(self.site.address)
        old = worker_version(self.served)
        self.wait_kept(old)
        # A new build: one file changed, the worker written again as the build writes it.
        page = self.served / "index.html"
        page.write_text(page.read_text().replace('content="Velmora: ', 'content="New build. Velmora: '))
        subprocess.run(["cmake", f"-DSITE={self.served}", f"-DTEMPLATE={TOP}/src/platform/web/page/service-worker.js",
                        "-P", str(TOP / "cmake" / "web_offline.cmake")], check=True, capture_output=True)
        new = worker_version(self.served)
        self.assertNotEqual(new, old, "a changed file is a new version")
        # The next visit finds the new build and keeps it in place of the old one ...
        driver.refresh()
        self.wait_kept(new)
        # ... which the visit after it plays.
        driver.refresh()
        description = "return document.querySelector('meta[name=description]').content;"
        browser.wait_for(lambda: driver.execute_script(description).startswith("New build."), "the new build's page")
        self.assertEqual(browser.console_errors(driver), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
