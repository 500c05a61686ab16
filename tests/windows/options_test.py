#!/usr/bin/python3
"""velmora.exe under Wine on a private X server: F1 opens the options screen over the game, a change
there is kept in user_data/options.ini beside the program, Escape closes the screen and not the game,
and Escape again quits with status 0. Every wait is for what the game shows or writes.

Environment: VELMORA_WINDOWS_PACKAGE (the unpacked folder of the zip), VELMORA_WINE_RUN (the build's
wine-run.sh).
"""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from game_test import PACKAGE, SAFETY, WINE_RUN, XServer, wait_for

# The bronze of the port's plates' edges, which the game's own pictures never have.
EDGE = bytes((0x8A, 0x64, 0x34))


class WindowsOptions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (PACKAGE / "velmora.exe").is_file():
            raise RuntimeError("VELMORA_WINDOWS_PACKAGE does not hold velmora.exe")
        for tool in ("Xvfb", "xdotool", "import"):
            if shutil.which(tool) is None:
                raise RuntimeError(f"{tool} is needed")

    def test_f1_opens_the_options_screen_under_wine(self):
        with tempfile.TemporaryDirectory(prefix="velmora-wine-options-") as work, XServer() as x:
            game = Path(work) / "Velmora"
            shutil.copytree(PACKAGE, game)
            # SDL's own software renderer, as the game test explains.
            env = dict(os.environ, DISPLAY=x.display, VELMORA_NO_MESSAGE_BOX="1", SDL_RENDER_DRIVER="software")
            errors_path = Path(work) / "stderr.txt"

            def screen():
                return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env,
                                      capture_output=True).stdout

            def edge(picture):
                return sum(1 for i in range(0, len(picture), 3) if picture[i:i + 3] == EDGE)

            def tap(key, then, what):
                """A key the screen takes as it goes down (no frame needs to see it held), then the wait
                for what it does."""
                subprocess.run(["xdotool", "key", key], env=env, check=True, timeout=20)
                wait_for(then, what)

            options = game / "user_data" / "options.ini"
            with open(errors_path, "wb") as errors:
                process = subprocess.Popen([WINE_RUN, str(game / "velmora.exe")], cwd=game, env=env,
                                           stdout=subprocess.DEVNULL, stderr=errors)
                try:
                    wait_for(lambda: process.poll() is not None or subprocess.run(
                        ["xdotool", "search", "--onlyvisible", "--name", "^Velmora$"], env=env,
                        capture_output=True).returncode == 0, "the window")
                    self.assertIsNone(process.poll(), errors_path.read_text(errors="replace"))
                    wait_for(lambda: sum(screen()[::3]) > 1_000_000, "the title on the screen")
                    self.assertEqual(edge(screen()), 0, "the game's own picture has the plates' bronze")

                    tap("F1", lambda: edge(screen()) > 2000, "the options screen after F1")
                    if os.environ.get("VELMORA_SHOTS"):  # to look at
                        subprocess.run(["import", "-window", "root",
                                        str(Path(os.environ["VELMORA_SHOTS"]) / "wine-options.png")], env=env)
                    listed = screen()
                    tap("z", lambda: screen() != listed, "the Sound page after Z")
                    tap("Left", lambda: options.is_file() and "\nvolume = 90 " in options.read_text(),
                        "the volume kept in user_data/options.ini beside the program")
                    tap("Escape", lambda: edge(screen()) == 0, "the screen to close on Escape")
                    self.assertIsNone(process.poll(), "Escape on the screen ended the game")
                    subprocess.run(["xdotool", "key", "Escape"], env=env, check=True, timeout=20)
                    status = process.wait(timeout=SAFETY)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
            self.assertEqual(status, 0, errors_path.read_text(errors="replace"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
