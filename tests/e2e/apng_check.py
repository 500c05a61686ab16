#!/usr/bin/python3
"""Reads an animated PNG with Pillow (Debian's python3-pil) and checks it against the replay's BMP pictures.

apng_check.py APNG SCREENS_DIR EVERY SCALE

Every frame-NNNNNN.bmp in SCREENS_DIR must be what the animation shows at that frame's time: frame F
appears (F - FIRST) * EVERY_MS after the first picture's frame FIRST, where EVERY_MS = 11 * EVERY, and
the animation lasts exactly as long as all its pictures. Prints "FRAMES MODE TOTAL_MS" when all is well."""
import os
import sys

from PIL import Image

path, screens, every, scale = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
names = sorted(n for n in os.listdir(screens) if n.startswith("frame-") and n.endswith(".bmp"))
if not names:
    sys.exit("no pictures in " + screens)
numbers = [int(n[6:12]) for n in names]
step_ms = 11 * every

animation = Image.open(path)
if animation.format != "PNG" or "duration" not in animation.info:
    sys.exit("not an animated PNG: %s, %s" % (animation.format, animation.info))
mode = animation.mode
starts, pictures, elapsed = [], [], 0
for index in range(animation.n_frames):
    animation.seek(index)
    starts.append(elapsed)
    pictures.append(animation.convert("RGB"))
    elapsed += animation.info.get("duration", 0)

expected_ms = len(names) * step_ms
if elapsed != expected_ms:
    sys.exit("the animation lasts %s ms, its %d pictures %d ms" % (elapsed, len(names), expected_ms))
shown = 0
for number, name in zip(numbers, names):
    at = (number - numbers[0]) * 11
    while shown + 1 < len(starts) and starts[shown + 1] <= at:
        shown += 1
    picture = Image.open(os.path.join(screens, name)).convert("RGB")
    picture = picture.resize((picture.width * scale, picture.height * scale), Image.NEAREST)
    if picture.size != pictures[shown].size:
        sys.exit("%s: %s against the animation's %s" % (name, picture.size, pictures[shown].size))
    if picture.tobytes() != pictures[shown].tobytes():
        sys.exit("%s differs from the animation's frame %d (at %d ms)" % (name, shown, at))
print(animation.n_frames, mode, elapsed)
