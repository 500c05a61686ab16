#!/usr/bin/python3
"""The data package as the site sends it: gzipped in its packed form (tools/sitepack), which the page
restores to exactly the bytes of the plain velmora.data before the game loads them. (A damaged packed
form is in failure_test.py, with the site's other failures.)
"""
import base64
import gzip
import hashlib
import re
import unittest

import browser

# The page's own steps on the packed file fetched afresh: gunzipped, restored and checked as the page
# checks what it loads; the bytes come back in base64.
RESTORE = """
const done = arguments[arguments.length - 1];
fetch(VelmoraFiles.data.packed)
    .then((response) => new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer())
    .then((packed) => VelmoraPage.checkedFile(packed, VelmoraFiles.data))
    .then((plain) => {
        const bytes = new Uint8Array(plain);
        let text = '';
        for (let at = 0; at < bytes.length; at += 0x8000) {
            text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
        }
        done(btoa(text));
    }, (why) => done('failed: ' + why));
"""


class PackedData(browser.PageTest):
    def test_the_page_restores_the_plain_package_byte_for_byte(self):
        driver = self.driver
        plain = (browser.SITE / "velmora.data").read_bytes()
        name = browser.packed_names()["data"]
        packed = gzip.decompress((browser.SITE / name).read_bytes())
        self.assertEqual(packed[:4], b"VPAK", "the site's data is not in its packed form")
        entry = re.search(r"data: \{([^}]*)\}", (browser.SITE / "index.html").read_text(encoding="utf-8")).group(1)
        self.assertIn(f"sha256: '{hashlib.sha256(plain).hexdigest()}'", entry)

        driver.get(self.site.address)
        browser.wait_frames(driver, 61, "the game to run on the restored data")
        fetched = driver.execute_script("return performance.getEntriesByType('resource').map((e) => e.name)")
        self.assertTrue(any(url.endswith("/" + name) for url in fetched), fetched)
        self.assertFalse(any(url.endswith("/velmora.data") for url in fetched), fetched)

        restored = driver.execute_async_script(RESTORE)
        self.assertFalse(restored.startswith("failed"), restored)
        restored = base64.b64decode(restored)
        self.assertEqual(len(restored), len(plain))
        first = next((i for i, (a, b) in enumerate(zip(restored, plain)) if a != b), None)
        self.assertIsNone(first, f"the restored data differs from velmora.data from byte {first}")
        self.assertEqual(browser.console_errors(driver), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
