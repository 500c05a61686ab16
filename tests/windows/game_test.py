#!/usr/bin/python3
"""velmora.exe under Wine on a private X server: it finds its data beside itself, shows its title with
the game's icon on its window, starts a game on Z, quits with status 0 on Escape, and keeps the run in
user_data/ beside itself, where the native replay tool plays it again into a game.

Each step waits for what the screen shows, compared with the native replay tool's pictures: the title
once its ripple has ended (by itself, after 300 frames), the start of its fade-out, the stage once it
has faded in. A time-out is only a safety net and names what was awaited.

Environment: VELMORA_WINDOWS_PACKAGE (the unpacked folder of the zip), VELMORA_WINE_RUN (the build's
wine-run.sh), VELMORA_NATIVE_REPLAY (the Linux velmora-replay).
"""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

PACKAGE = Path(os.environ.get("VELMORA_WINDOWS_PACKAGE", ""))
WINE_RUN = os.environ.get("VELMORA_WINE_RUN", "")
NATIVE_REPLAY = os.environ.get("VELMORA_NATIVE_REPLAY", "")
# Wine shows a full-screen window at 1024x768 on an X server without other modes; the game's 320x240
# picture fills it, each pixel 3.2 screen pixels wide and high.
SCREEN = (1024, 768)
WIDTH, HEIGHT = 320, 240
PLAY_VIEW = (80, 40, 160, 160)
# Seconds after which a wait gives up: only a fault comes near it, even on a busy machine.
SAFETY = 120


def rgb(picture):
    """The picture as (width, height, RGB bytes), read by ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", str(picture)], capture_output=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    pixels = subprocess.run(["convert", str(picture), "-depth", "8", "rgb:-"], capture_output=True, check=True)
    return width, height, pixels.stdout


def colours(picture):
    """How many different colours the picture holds."""
    _, _, pixels = rgb(picture)
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)})


def wait_for(condition, what):
    """Asks condition() until it answers something true, and answers that; fails, naming `what`, once
    the safety time is up."""
    end = time.monotonic() + SAFETY
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"waited {SAFETY} s in vain for {what}")
        time.sleep(0.05)


def logical(env):
    """The game's 320x240 picture as the screen shows it: each pixel read at the middle of its square.
    Empty when the screen could not be read."""
    shot = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env, capture_output=True)
    pixels = shot.stdout
    if shot.returncode != 0 or len(pixels) != SCREEN[0] * SCREEN[1] * 3:
        return b""
    scale = SCREEN[0] / WIDTH
    columns = [int(scale * x + scale / 2) for x in range(WIDTH)]
    picture = bytearray()
    for y in range(HEIGHT):
        row = int(scale * y + scale / 2) * SCREEN[0]
        for x in columns:
            picture += pixels[3 * (row + x): 3 * (row + x) + 3]
    return bytes(picture)


def view_light(picture):
    """The light in the play view: the sum of its colour values."""
    left, top, size, _ = PLAY_VIEW
    return sum(sum(picture[3 * (y * WIDTH + left): 3 * (y * WIDTH + left + size)]) for y in range(top, top + size))


def native_start(work):
    """The native replay tool's still title, the stage's first picture, and where that stays the same
    once the stage has faded in (the stage's number, the lives, the lamp's mask, the border): the same
    whatever the clock."""
    game = work / "native"
    shutil.copytree(PACKAGE, game)
    (work / "start.txt").write_text("45\n1 z\n14\n1 z\n100\n")  # A ends the ripple, A again at 61 starts
    subprocess.run([NATIVE_REPLAY, "--data", str(game), "--input", str(work / "start.txt"), "--trace",
                    str(work / "start.jsonl"), "--screens", str(work / "shots"), "--every", "1", "--from", "60"],
                   check=True, capture_output=True, timeout=SAFETY)
    frames = [json.loads(line) for line in (work / "start.jsonl").read_text().splitlines()]
    set_up = next(f["frame"] for f in frames if f["gameState"] == 1)
    play = next(f["frame"] for f in frames if f["gameSubState"] == 1)
    picture = lambda frame: rgb(work / "shots" / f"frame-{frame:06d}.bmp")[2]
    shown, lit = picture(set_up), picture(play)
    mask = [i for i in range(0, len(shown), 3) if shown[i:i + 3] == lit[i:i + 3]]
    return picture(60), shown, mask


def brightness(picture, left, right):
    """The mean of red, green and blue over the columns left..right-1, 0 to 255."""
    width, height, pixels = rgb(picture)
    total = 0
    for y in range(height):
        row = pixels[(y * width + left) * 3:(y * width + right) * 3]
        total += sum(row)
    return total / (height * (right - left) * 3)


class XServer:
    """A private Xvfb, gone when the test ends."""

    def __enter__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            self.display = ":" + answer.readline().strip()
        return self

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


class WindowsGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (PACKAGE / "velmora.exe").is_file():
            raise RuntimeError("VELMORA_WINDOWS_PACKAGE does not hold velmora.exe")
        for tool in ("Xvfb", "xdotool", "xprop", "import", "convert"):
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is needed")
        if not Path(NATIVE_REPLAY).is_file():
            raise RuntimeError("VELMORA_NATIVE_REPLAY is not set to the native replay tool")

    def xdo(self, env, *args):
        subprocess.run(["xdotool", *args], env=env, check=True, timeout=20)

    def test_the_game_starts_plays_and_quits_under_wine(self):
        with tempfile.TemporaryDirectory(prefix="velmora-wine-game-") as work, XServer() as x:
            work = Path(work)
            still_title, stage_shown, stage_mask = native_start(work)
            game = work / "ゲーム" / "Velmora"  # a folder name no narrow code page of the West can spell
            shutil.copytree(PACKAGE, game)
            elsewhere = work / "elsewhere"
            elsewhere.mkdir()
            # Wine draws Direct3D through OpenGL, which shows nothing on Xvfb; SDL's own software renderer
            # presents the same frames (on Windows itself SDL picks Direct3D).
            env = dict(os.environ, DISPLAY=x.display, VELMORA_NO_MESSAGE_BOX="1", SDL_RENDER_DRIVER="software")
            errors = open(work / "stderr.txt", "wb")
            # Started from another folder: the game finds its data beside the .exe.
            process = subprocess.Popen([WINE_RUN, str(game / "velmora.exe")], cwd=elsewhere, env=env,
                                       stdout=subprocess.DEVNULL, stderr=errors)
            try:
                def window_or_end():
                    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora$"], env=env,
                                           capture_output=True, text=True)
                    return found.stdout.split("\n")[0] or process.poll() is not None
                window = wait_for(window_or_end, "a window titled Velmora")
                self.assertIsInstance(window, str,
                                      "no window titled Velmora: " + (work / "stderr.txt").read_text(errors="replace"))

                # The window carries the game's icon, from the program's own resources.
                icon = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], env=env, capture_output=True,
                                      text=True).stdout
                self.assertIn("Icon (32 x 32)", icon, "the window has no 32x32 icon")

                wait_for(lambda: logical(env) == still_title, "the still title as the native game shows it")
                title = work / "title.png"
                subprocess.run(["import", "-window", "root", str(title)], env=env, check=True)
                # The title's picture fills the middle of the screen, in its many colours, on black.
                self.assertLess(brightness(title, 0, 200), 1.0, "the left edge is not black")
                self.assertGreater(brightness(title, 300, 724), 20.0, "the title is not shown")
                self.assertGreater(colours(title), 40, "the title is not shown")

                # Z starts the game: held until the title begins to fade out.
                self.xdo(env, "keydown", "z")
                wait_for(lambda: logical(env) not in (b"", still_title), "the title to fade out after Z")
                self.xdo(env, "keyup", "z")
                # The stage, once faded in: while it fades in each frame is brighter than the one before,
                # so the first new picture of the stage that is no brighter is one of play.
                seen = {"before": None}

                def stage_lit():
                    now = logical(env)
                    if len(now) != len(stage_shown) or any(now[i:i + 3] != stage_shown[i:i + 3] for i in stage_mask):
                        seen["before"] = None
                        return False
                    before, seen["before"] = seen["before"], now
                    return before is not None and now != before and view_light(now) <= view_light(before)
                wait_for(stage_lit, "the stage to fade in")
                play = work / "play.png"
                subprocess.run(["import", "-window", "root", str(play)], env=env, check=True)
                _, _, before = rgb(title)
                _, _, after = rgb(play)
                changed = sum(1 for a, b in zip(before[::97], after[::97]) if abs(a - b) > 24)
                self.assertGreater(changed, len(before[::97]) // 20, "the picture hardly changed after Z")
                self.assertGreater(brightness(play, 256, 768), 3.0, "the stage is not shown")
                shutil.copy(title, Path(os.environ.get("VELMORA_SHOTS", work)) / "wine-title.png")
                shutil.copy(play, Path(os.environ.get("VELMORA_SHOTS", work)) / "wine-play.png")

                self.xdo(env, "key", "Escape")
                status = process.wait(timeout=SAFETY)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                errors.close()
            self.assertEqual(status, 0, (work / "stderr.txt").read_text(errors="replace"))

            # The run was kept beside the program, and it is a game when played again.
            recorded = game / "user_data" / "last-run.replay"
            self.assertTrue(recorded.is_file(), "no last-run.replay in user_data beside velmora.exe")
            replayed = work / "replayed"
            shutil.copytree(PACKAGE, replayed)
            trace = work / "trace.jsonl"
            subprocess.run([NATIVE_REPLAY, "--data", str(replayed), "--input", str(recorded), "--trace",
                            str(trace)], check=True, capture_output=True, timeout=SAFETY)
            last = trace.read_text().splitlines()[-1]
            self.assertIn('"sceneNo":1,', last, "the recorded run never reached a game")


if __name__ == "__main__":
    unittest.main(verbosity=2)
