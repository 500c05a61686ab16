"""What the browser tests share: the site served on 127.0.0.1, Debian's Chromium driven headless by
Selenium, the page's figures, the canvas's pixels, and reference pictures from the native replay tool.

The tests wait for what the game reports, never for a length of time: its frame counts (the page's
stats.frames and stats.frameStarts), its pictures, its title, its files. Keys are held for a number of
the game's frames. A time-out is only a safety net and names what was awaited.

Environment: VELMORA_SITE (build-web/site), VELMORA_NATIVE_REPLAY and VELMORA_DATA (for reference
pictures), and optionally VELMORA_CHROMIUM and VELMORA_CHROMEDRIVER.
"""
import base64
import os
import re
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

# Seconds after which a wait gives up: far more than a healthy run needs on a machine busy with other
# work, so that only a fault ever reaches it.
SAFETY = 120
# Frames from the one that starts a game (A on the still title) to the first with the stage fully lit:
# the title's fade-out, the frame that leaves it, the set-up and the stage's fade-in.
STAGE_LIT = 91
# Frames a key is held for by default: the game reads its keys once a frame, so one frame would do; a
# few make sure a frame that was under way when the key went down does not count.
HOLD_FRAMES = 3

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


def packed_names():
    """The compressed files of the built site as its index.html names them: {"page": ..., "js": ...,
    "wasm": ..., "data": ...}."""
    text = (SITE / "index.html").read_text(encoding="utf-8")
    names = dict(re.findall(r"(\w+): \{packed: '([^']+)'", text))
    assert set(names) == {"page", "js", "wasm", "data"}, f"index.html names {sorted(names)}"
    return names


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
    """The page's figures (VelmoraPage.stats), one value or a tuple; once the page's script has run
    (it comes compressed, after the page itself)."""
    values = wait_for(lambda: driver.execute_script("""
        if (!window.VelmoraPage) return null;
        return [arguments[0].map(name => VelmoraPage.stats[name])];""", list(names)), "the page's script to run")[0]
    return values[0] if len(names) == 1 else tuple(values)


def wait_for(condition, what, timeout=SAFETY):
    """Asks condition() until it answers something true, and answers that; fails the test, naming
    `what`, once the safety time is up. Asking for the page's figures costs the game nothing to speak of."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"waited {timeout} s in vain for {what}")
        time.sleep(0.02)


def frame_starts(driver):
    """The frames the game has begun (it reads its keys at the start of each)."""
    return stats(driver, "frameStarts")


def wait_frames(driver, count, what):
    """Waits until the game has begun `count` frames in all."""
    try:
        wait_for(lambda: frame_starts(driver) >= count, f"{what} (frame {count})")
    except AssertionError as failure:
        raise AssertionError(f"{failure}; the game stopped after frame {frame_starts(driver)}") from None


def hold(driver, *keys, frames=HOLD_FRAMES):
    """Holds keys down (a chord, pressed in order) while the game begins `frames` frames, then lets them
    go: a press between two frames is not seen, as on the desktop. Answers the frames begun before the
    keys went down and once they were down: the first frame that sees them comes after the one and at
    the latest right after the other. frames=0 only presses and lets go (a key the game takes as a
    message, such as Escape, which ends the frames)."""
    before = frame_starts(driver)
    chord = ActionChains(driver)
    for key in keys:
        chord.key_down(key)
    chord.perform()
    down = frame_starts(driver)
    wait_frames(driver, down + frames, f"{frames} frames with a key held")
    chord = ActionChains(driver)
    for key in reversed(keys):
        chord.key_up(key)
    chord.perform()
    return before, down


def behind_another_tab(driver, refreshes=60):
    """Puts a new tab in front of the page (which is then hidden and loses the focus) while the new tab
    shows `refreshes` frames of its own (a second on a 60 Hz display), then closes it: the page is in
    front again."""
    page = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.execute_async_script("""
        const count = arguments[0], done = arguments[arguments.length - 1];
        let shown = 0;
        const next = () => { if (++shown >= count) done(); else requestAnimationFrame(next); };
        requestAnimationFrame(next);""", refreshes)
    driver.close()
    driver.switch_to.window(page)


def shown(driver):
    """The canvas as the game's logical screen, 320x240 RGB bytes (every other pixel of a 640x480 canvas),
    with the number of the frame it shows (stats.frames: the page paints each frame as it is shown). One
    read costs the page's thread about two milliseconds: the canvas's pixels as they are; what is left
    (dropping the alpha bytes) is done here."""
    answer = driver.execute_script("""
        const canvas = document.getElementById('screen');
        const step = canvas.width / 320;
        if (step !== 1 && step !== 2) return null;
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let pixels = new Uint32Array(data.buffer);
        if (step === 2) {
            const half = new Uint32Array(320 * 240);
            for (let y = 0; y < 240; ++y)
                for (let x = 0; x < 320; ++x) half[y * 320 + x] = pixels[2 * (y * canvas.width + x)];
            pixels = half;
        }
        const bytes = new Uint8Array(pixels.buffer);
        let text = '';
        for (let i = 0; i < bytes.length; i += 8192)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return [VelmoraPage.stats.frames, btoa(text)];
    """)
    if answer is None:
        raise AssertionError("the canvas is neither 320x240 nor 640x480: the game has shown no frame yet")
    rgba = base64.b64decode(answer[1])
    rgb = bytearray(WIDTH * HEIGHT * 3)
    for channel in range(3):
        rgb[channel::3] = rgba[channel::4]
    return answer[0], bytes(rgb)


def screen(driver):
    """The canvas as the game's logical screen (see shown)."""
    return shown(driver)[1]


def wait_for_picture(driver, accept, what, every=8):
    """Reads the picture once every `every` frames shown until accept(picture) holds, and answers the
    picture. Between two reads the game runs undisturbed: reading in a tight loop would slow the very
    game it watches."""
    end = time.monotonic() + SAFETY
    while True:
        count, picture = shown(driver)
        if accept(picture):
            return picture
        while time.monotonic() <= end and stats(driver, "frames") < count + every:
            time.sleep(0.02)
        if time.monotonic() > end:
            raise AssertionError(f"waited {SAFETY} s in vain for {what}")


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
    indices = bytearray(WIDTH * HEIGHT)
    for row in range(HEIGHT):
        y = HEIGHT - 1 - row if height > 0 else row
        indices[y * WIDTH: (y + 1) * WIDTH] = data[offset + row * stride: offset + row * stride + width]
    rgb = bytearray(WIDTH * HEIGHT * 3)
    for channel, at in enumerate((2, 1, 0)):  # the table holds blue, green, red
        rgb[channel::3] = indices.translate(table[at::4])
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


def native_pictures(script, first, last, clock=None, record=None):
    """The pictures the native replay tool shows at frames first..last of `script` on a fresh copy of the
    data, with the given clock and the given record in user_data/Record.dat (none: no record file), as
    {frame: 320x240 RGB bytes}."""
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
        (Path(work) / "script.txt").write_text(script)
        shots = Path(work) / "shots"
        command = [NATIVE, "--data", str(game), "--input", str(Path(work) / "script.txt"), "--screens",
                   str(shots), "--every", "1", "--from", str(first), "--to", str(last)]
        if clock is not None:
            command += ["--clock", str(clock)]
        subprocess.run(command, check=True, capture_output=True, timeout=SAFETY)
        return {frame: read_bmp(shots / f"frame-{frame:06d}.bmp") for frame in range(first, last + 1)}


def reference_title(record=None):
    """The still title (after A has ended the logo's ripple) as the native replay tool shows it, with the
    given record in user_data/Record.dat (none: no record file)."""
    # Faded in, the ripple ended: the title stands still.
    return native_pictures("45\n1 z\n14\n", 60, 60, record=record)[60]


def console_errors(driver):
    """Errors on the browser's console since the last call (the log is emptied by reading it)."""
    return [entry for entry in driver.get_log("browser") if entry.get("level") == "SEVERE"]
