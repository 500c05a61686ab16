#!/usr/bin/python3
"""velmora.exe under Wine on a private X server: it finds its data beside itself, shows its title with
the game's icon on its window, starts a game on Z, quits with status 0 on Escape, and keeps the run in
user_data/ beside itself, where the native replay tool plays it again into a game.

Environment: VELMORA_WINDOWS_PACKAGE (the unpacked folder of the zip), VELMORA_WINE_RUN (the build's
wine-run.sh), VELMORA_NATIVE_REPLAY (the Linux velmora-replay).
"""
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
# Wine shows a full-screen window at 1024x768 on an X server without other modes.
SCREEN = (1024, 768)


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

    def xdo(self, env, *args):
        subprocess.run(["xdotool", *args], env=env, check=True, timeout=20)

    def tap(self, env, key):
        self.xdo(env, "keydown", key)
        time.sleep(0.15)
        self.xdo(env, "keyup", key)

    def test_the_game_starts_plays_and_quits_under_wine(self):
        with tempfile.TemporaryDirectory(prefix="velmora-wine-game-") as work, XServer() as x:
            work = Path(work)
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
                window = ""
                deadline = time.monotonic() + 60
                while not window and time.monotonic() < deadline and process.poll() is None:
                    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora$"], env=env,
                                           capture_output=True, text=True)
                    window = found.stdout.split("\n")[0]
                    time.sleep(0.2)
                self.assertTrue(window, "no window titled Velmora: " + (work / "stderr.txt").read_text(errors="replace"))

                # The window carries the game's icon, from the program's own resources.
                icon = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], env=env, capture_output=True,
                                      text=True).stdout
                self.assertIn("Icon (32 x 32)", icon, "the window has no 32x32 icon")

                time.sleep(2.5)  # the title fades in
                title = work / "title.png"
                subprocess.run(["import", "-window", "root", str(title)], env=env, check=True)
                # The title's picture fills the middle of the screen, in its many colours, on black.
                self.assertLess(brightness(title, 0, 200), 1.0, "the left edge is not black")
                self.assertGreater(brightness(title, 300, 724), 20.0, "the title is not shown")
                self.assertGreater(colours(title), 40, "the title is not shown")

                self.tap(env, "z")  # the title lets go of its ripple
                time.sleep(0.4)
                self.tap(env, "z")  # and starts the game
                time.sleep(3.5)    # the title fades out, the stage fades in
                play = work / "play.png"
                subprocess.run(["import", "-window", "root", str(play)], env=env, check=True)
                _, _, before = rgb(title)
                _, _, after = rgb(play)
                changed = sum(1 for a, b in zip(before[::97], after[::97]) if abs(a - b) > 24)
                self.assertGreater(changed, len(before[::97]) // 20, "the picture hardly changed after Z, Z")
                self.assertGreater(brightness(play, 256, 768), 3.0, "the stage is not shown")
                shutil.copy(title, Path(os.environ.get("VELMORA_SHOTS", work)) / "wine-title.png")
                shutil.copy(play, Path(os.environ.get("VELMORA_SHOTS", work)) / "wine-play.png")

                self.xdo(env, "key", "Escape")
                status = process.wait(timeout=30)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                errors.close()
            self.assertEqual(status, 0, (work / "stderr.txt").read_text(errors="replace"))

            # The run was kept beside the program, and it is a game when played again.
            recorded = game / "user_data" / "last-run.replay"
            self.assertTrue(recorded.is_file(), "no last-run.replay in user_data beside velmora.exe")
            if NATIVE_REPLAY:
                replayed = work / "replayed"
                shutil.copytree(PACKAGE, replayed)
                trace = work / "trace.jsonl"
                subprocess.run([NATIVE_REPLAY, "--data", str(replayed), "--input", str(recorded), "--trace",
                                str(trace)], check=True, capture_output=True, timeout=120)
                last = trace.read_text().splitlines()[-1]
                self.assertIn('"sceneNo":1,', last, "the recorded run never reached a game")


if __name__ == "__main__":
    unittest.main(verbosity=2)
