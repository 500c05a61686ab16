#!/usr/bin/python3
"""The replay tool compiled to WebAssembly (or for Windows) plays the same games as the native one, byte
for byte.

Each case runs both tools on fresh copies of the same data with the same clock and script, and compares
what they leave: exit status, the whole trace, the record file and, where asked, the screen pictures.
Equal traces mean the game's arithmetic (fixed point, the random generator, fades, the wave, clock
wrap-around) is the same in WebAssembly (or on Windows) as on the desktop.

Environment: VELMORA_NATIVE_REPLAY (the native velmora-replay), VELMORA_WASM_REPLAY (velmora-replay.js),
or instead VELMORA_OTHER_REPLAY (the command that runs another build's tool, words parted by spaces:
the Windows build's wine-run.sh and velmora-replay.exe),
VELMORA_DATA (a generated data folder, left untouched), VELMORA_E2E_DIR (tests/e2e, for its scripts).
"""
import json
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

NATIVE = os.environ.get("VELMORA_NATIVE_REPLAY", "")
WASM = os.environ.get("VELMORA_WASM_REPLAY", "")
OTHER = shlex.split(os.environ.get("VELMORA_OTHER_REPLAY", ""))
DATA = Path(os.environ.get("VELMORA_DATA", ""))
E2E = Path(os.environ.get("VELMORA_E2E_DIR", Path(__file__).resolve().parent.parent / "e2e"))
NODE = shutil.which("node") or "/usr/bin/node"

# The example of tools/replay/README.md: a game started, a walk, the lamp raised, a pause.
README_EXAMPLE = """clock 4242
60
1 z
1
1 z
150
40 right
1 right z
press space
30
press space
200 down
"""

# The first joystick: A through button 1, then walking with the stick, turning with button 2.
JOYSTICK = """45
1 joy=32768,32768,1
1
1 joy=32768,32768,1
140
120 joy=65535,32768,0
120 joy=0,0,2
80 joy=32768,65535,1
60 left z
"""


def fresh_data(root, setting=None, remove=None):
    """A copy of the generated data without any record; Setting.ini replaced or a file taken out."""
    game = Path(root)
    for entry in ("bmp", "wave", "data"):
        shutil.copytree(DATA / entry, game / entry)
    shutil.copy(DATA / "Setting.ini", game / "Setting.ini")
    (game / "user_data").mkdir()
    if setting is not None:
        (game / "Setting.ini").write_text(setting)
    if remove is not None:
        (game / remove).unlink()
    return game


def first_difference(native_line, other_line):
    """The first field in which two trace lines differ, in words."""
    try:
        a, b = json.loads(native_line), json.loads(other_line)
    except ValueError:
        return f"native {native_line[:200]!r}, other {other_line[:200]!r}"
    for field in a:
        if a[field] != b.get(field):
            return f"{field}: native {json.dumps(a[field])[:300]}, other {json.dumps(b.get(field))[:300]}"
    return "the fields are the same but written differently"


class ReplayOfAnotherBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        tools = (("VELMORA_NATIVE_REPLAY", NATIVE),) + ((("VELMORA_OTHER_REPLAY", OTHER[-1]),) if OTHER else
                                                        (("VELMORA_WASM_REPLAY", WASM),))
        for what, path in tools:
            if not path or not Path(path).is_file():
                raise RuntimeError(f"{what} is not set to a built tool")
        if not (DATA / "bmp").is_dir():
            raise RuntimeError("VELMORA_DATA is not set to generated data")

    def run_both(self, script_text, options=(), setting=None, remove=None, screens_every=None):
        """Runs both tools; answers the two results as dicts of status, trace, record, screens."""
        results = []
        with tempfile.TemporaryDirectory(prefix="velmora-web-replay-") as work:
            work = Path(work)
            script = work / "script.txt"
            script.write_text(script_text)
            for name, command in (("native", [NATIVE]), ("other", OTHER or [NODE, WASM])):
                game = fresh_data(work / name, setting, remove)
                trace = work / f"{name}.jsonl"
                args = command + ["--data", str(game), "--input", str(script), "--trace", str(trace)]
                args += list(options)
                if screens_every:
                    args += ["--screens", str(work / f"{name}-screens"), "--every", str(screens_every)]
                run = subprocess.run(args, capture_output=True, timeout=300)
                record = game / "user_data" / "Record.dat"
                screens = {}
                if screens_every:
                    for picture in sorted((work / f"{name}-screens").glob("*.bmp")):
                        screens[picture.name] = picture.read_bytes()
                results.append({
                    "status": run.returncode,
                    "errors": run.stderr.decode(errors="replace"),
                    "trace": trace.read_bytes() if trace.exists() else None,
                    "record": record.read_bytes() if record.exists() else None,
                    "screens": screens,
                })
        return results

    def assertSameRun(self, native, other):
        self.assertEqual(native["status"], other["status"], other["errors"])
        self.assertIsNotNone(native["trace"])
        native_lines = native["trace"].splitlines()
        other_lines = (other["trace"] or b"").splitlines()
        for number, (a, b) in enumerate(zip(native_lines, other_lines), start=1):
            if a != b:
                self.fail(f"the traces part at frame {number}: {first_difference(a, b)}")
        self.assertEqual(len(native_lines), len(other_lines), "the traces have different lengths")
        self.assertEqual(native["record"], other["record"], "the record files differ")
        self.assertEqual(native["screens"].keys(), other["screens"].keys())
        for name in native["screens"]:
            self.assertEqual(native["screens"][name], other["screens"][name], f"picture {name} differs")

    def test_the_end_to_end_fixture_a_whole_game(self):
        # Stage 1 cleared, three catches on stage 2, the record written and shown on the next title.
        native, other = self.run_both((E2E / "clear_and_lose.txt").read_text(), screens_every=97)
        self.assertSameRun(native, other)
        self.assertEqual(native["status"], 0)
        self.assertEqual(native["record"], b"\x01\x00\x00\x00")
        self.assertGreater(len(native["trace"].splitlines()), 3000)
        self.assertGreater(len(native["screens"]), 30)

    def test_other_games_scripts_and_displays(self):
        cases = {
            "the replay README's example": (README_EXAMPLE, (), None),
            "the joystick": (JOYSTICK, ("--clock", "99"), None),
            "the 640x480 display": ((E2E / "clear_and_lose.txt").read_text(), ("--frames", "1500"),
                                    "Display=1\n"),
            "the clock wrapping round during play": (README_EXAMPLE, ("--clock", "4294966000"), None),
            "a display at 85 Hz, which the game flips": ((E2E / "clear_and_lose.txt").read_text(),
                                                         ("--refresh", "85"), None),
        }
        for name, (script, options, setting) in cases.items():
            with self.subTest(name):
                native, other = self.run_both(script, options, setting)
                self.assertEqual(native["status"], 0, native["errors"])
                self.assertSameRun(native, other)

    def test_a_game_that_cannot_start_fails_the_same(self):
        native, other = self.run_both("10\n", remove="wave/ポーズ.wav")
        self.assertNotEqual(native["status"], 0, "the game started without one of its sounds")
        self.assertSameRun(native, other)
        self.assertIn("ポーズ", other["errors"], "the failure text did not reach standard error")


if __name__ == "__main__":
    unittest.main(verbosity=2)
