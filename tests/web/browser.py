"""What the browser tests share: the site served on 127.0.0.1, Debian's Chromium driven headless by
Selenium, the page's figures, the canvas's pixels, and reference pictures from the native replay tool.

Environment: VELMORA_SITE (build-web/site), VELMORA_NATIVE_REPLAY and VELMORA_DATA (for reference
pictures), and optionally VELMORA_CHROMIUM and VELMORA_CHROMEDRIVER.
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SERVE = HERE.parent.parent / "scripts" / "web_serve.py"
SITE = Path(os.environ.get("VELMORA_SITE", ""))
NATIVE = os.environ.get("VELMORA_NATIVE_REPLAY", "")
DATA = Path(os.environ.get("VELMORA_DATA", ""))
CHROMIUM = os.environ.get("VELMORA_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("VELMORA_CHROMEDRIVER", "/usr/bin/chromedriver")

# The game's logical screen and its play view (the stage by lamplight).
WIDTH, HEIGHT = 320, 240
PLAY_VIEW = (80, 40, 160, 160)

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
except ImportError:  # the tests skip themselves below
    webdriver = None


def require_browser():
    """Stops the calling test class, loudly, when what it needs is missing (scripts/deps.sh
    browser-tests installs it)."""
    if webdriver is None:
        raise RuntimeError("python3-selenium is not installed for this python")
    for path in (CHROMIUM, CHROMEDRIVER):
        if not Path(path).exists():
            raise RuntimeError(f"{path} is missing")
    if not (SITE / "index.html").is_file():
        raise RuntimeError("VELMORA_SITE is not set to a built site")


class Site:
    """The site served on 127.0.0.1 on a free port, for the life of the object."""

    def __init__(self, folder=None):
        self.process = subprocess.Popen([sys.executable, str(SERVE), str(folder or SITE), "0"],
                                        stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://127.0.0.1:"):
            self.close()
            raise RuntimeError("the site could not be served")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def start_browser():
    """Headless Chromium with a fresh profile; as root it needs --no-sandbox. The network switches keep
    it from calling out, which a closed network refuses."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="velmora-chromium-")
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--window-size=960,720", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_script_timeout(30)
    driver.velmora_profile = profile
    return driver


def stop_browser(driver):
    profile = getattr(driver, "velmora_profile", None)
    driver.quit()
    if profile:
        shutil.rmtree(profile, ignore_errors=True)


class PageTest(unittest.TestCase):
    """A test class with the site (or the folder it names in `served`) served and one browser for all
    its tests."""

    served = None

    @classmethod
    def setUpClass(cls):
        require_browser()
        cls.site = Site(cls.served)
        cls.driver = start_browser()

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        cls.site.close()


def stats(driver, *names):
    """The page's figures (VelmoraPage.stats), one value or a tuple."""
    values = driver.execute_script(
        "return arguments[0].map(name => VelmoraPage.stats[name]);", list(names))
    return values[0] if len(names) == 1 else tuple(values)


def wait_for(condition, timeout, what):
    """Polls condition() until it answers something true; fails the test with `what` after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"waited {timeout} s in vain for {what}")
        time.sleep(0.05)


def hold(driver, key, seconds=0.1):
    """Holds a key down for a while: a press between two frames is not seen, as on the desktop."""
    ActionChains(driver).key_down(key).pause(seconds).key_up(key).perform()


def screen(driver):
    """The canvas as the game's logical screen: 320x240 RGB bytes (a 640x480 canvas is halved)."""
    encoded, width, height = driver.execute_script("""
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const step = canvas.width / 320;
        const rgb = new Uint8Array(320 * 240 * 3);
        for (let y = 0; y < 240; ++y) {
            for (let x = 0; x < 320; ++x) {
                const from = 4 * ((y * step) * canvas.width + x * step);
                rgb.set(pixels.subarray(from, from + 3), 3 * (y * 320 + x));
            }
        }
        let text = '';
        for (let i = 0; i < rgb.length; i += 8192)
            text += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
        return [btoa(text), canvas.width, canvas.height];
    """)
    return base64.b64decode(encoded)


def region(picture, box):
    """The pixels of a box (x, y, w, h) of a 320x240 RGB picture, as a list of (r, g, b)."""
    x0, y0, w, h = box
    return [tuple(picture[3 * (y * WIDTH + x): 3 * (y * WIDTH + x) + 3])
            for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def changed_share(before, after, box=PLAY_VIEW):
    """The share of a box's pixels that changed between two pictures by more than the light's slow
    darkening does (a few steps of a colour channel)."""
    a, b = region(before, box), region(after, box)
    return sum(1 for p, q in zip(a, b) if max(abs(x - y) for x, y in zip(p, q)) > 12) / len(a)


def lit_share(picture, box=PLAY_VIEW):
    """The share of a box's pixels that are not black."""
    pixels = region(picture, box)
    return sum(1 for p in pixels if p != (0, 0, 0)) / len(pixels)


def read_bmp(path):
    """An 8-bit BMP as written by velmora-replay --screens: 320x240 RGB bytes through its colour table."""
    data = Path(path).read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    assert bits == 8 and width == WIDTH and abs(height) == HEIGHT, "not a picture of the game's screen"
    table = data[14 + header: 14 + header + 1024]
    stride = (width + 3) & ~3
    rgb = bytearray(WIDTH * HEIGHT * 3)
    for row in range(HEIGHT):
        y = HEIGHT - 1 - row if height > 0 else row
        line = data[offset + row * stride: offset + row * stride + width]
        for x, index in enumerate(line):
            blue, green, red = table[4 * index: 4 * index + 3]
            rgb[3 * (y * WIDTH + x): 3 * (y * WIDTH + x) + 3] = bytes((red, green, blue))
    return bytes(rgb)


def read_png(path):
    """An 8-bit indexed, RGB or RGBA PNG, not interlaced (as the game writes its screenshots and browsers
    write canvases): width, height and its RGB bytes."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks, header, table = 8, [], None, b""
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8: at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            table = body
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 3, 6) and interlace == 0, "a PNG of a kind this reader does not take"
    channels = {2: 3, 3: 1, 6: 4}[colour]
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1: (y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    rgb = bytearray()
    for row in rows:
        for x in range(width):
            rgb += table[3 * row[x]: 3 * row[x] + 3] if colour == 3 else row[x * channels: x * channels + 3]
    return width, height, bytes(rgb)


def reference_title(record=None):
    """The still title (after A has ended the logo's ripple) as the native replay tool shows it, with the
    given record in user_data/Record.dat (none: no record file)."""
    if not NATIVE or not (DATA / "bmp").is_dir():
        raise RuntimeError("VELMORA_NATIVE_REPLAY and VELMORA_DATA are needed for reference pictures")
    with tempfile.TemporaryDirectory(prefix="velmora-reference-") as work:
        game = Path(work) / "game"
        for entry in ("bmp", "wave", "data"):
            shutil.copytree(DATA / entry, game / entry)
        shutil.copy(DATA / "Setting.ini", game / "Setting.ini")
        (game / "user_data").mkdir()
        if record is not None:
            (game / "user_data" / "Record.dat").write_bytes(struct.pack("<i", record))
        script = Path(work) / "title.txt"
        script.write_text("45\n1 z\n14\n")  # faded in, the ripple ended: the title stands still
        shots = Path(work) / "shots"
        subprocess.run([NATIVE, "--data", str(game), "--input", str(script), "--screens", str(shots),
                        "--every", "60"], check=True, capture_output=True, timeout=60)
        return read_bmp(shots / "frame-000060.bmp")


def console_errors(driver):
    """Errors on the browser's console since the last call (the log is emptied by reading it)."""
    return [entry for entry in driver.get_log("browser") if entry.get("level") == "SEVERE"]
