"""Preferences that no control can produce, and a preferences file that is not JSON: the real
program keeps running, clamps the window it cannot make, and keeps the broken file aside."""

import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program, wait_until  # noqa: E402

# Far more than memory could hold as a window; the engine uses it and the window clamps it.
LARGEST_SIDE = 4096
MEMORY_LIMIT_KB = 512 * 1024


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS")


def reveal_with(binary, preferences):
    with Desktop() as desktop:
        desktop.start_xvfb()
        program = Program(desktop, binary, preferences=preferences)
        program.warp_to(100, 400)
        program.start()
        program.reveal()
        with program.jiggling():
            if "cursorOverlay.style" not in preferences:
                # The arrow hangs from its tip, whatever its size (the pointer jiggles by one).
                wait_until(lambda: (program.overlay() or (0, 0))[:2] in [(500, 400), (501, 400)],
                           what=f"the arrow on the pointer with {preferences}")
            x, y, width, height = program.wait_for_overlay()
            assert 1 <= width <= LARGEST_SIDE and 1 <= height <= LARGEST_SIDE, (width, height)
            assert resident_kb(program.process.pid) < MEMORY_LIMIT_KB
        assert program.process.poll() is None, preferences
        assert program.terminate() == 0


def broken_file_is_kept_aside(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        program = Program(desktop, binary)
        broken = b'{"cursorOverlay.scale": 4, '
        with open(program.preferences_path, "wb") as file:
            file.write(broken)
        program.start()
        assert program.preferences()["cursorOverlay.scale"] == 3, "started with the defaults"
        aside = glob.glob(program.preferences_path + ".corrupt-*")
        assert len(aside) == 1, aside
        with open(aside[0], "rb") as file:
            assert file.read() == broken, "the broken file is kept as it was"
        assert "moved to" in program.log()
        assert program.terminate() == 0


def main(binary):
    for preferences in [
        {"cursorOverlay.scale": 1e9},
        {"cursorOverlay.scale": 1e300, "cursorOverlay.style": "haloRing"},
        {"cursorOverlay.scale": -3, "cursorOverlay.movementThreshold": -5,
         "cursorOverlay.cooldownDuration": -1},
        {"cursorOverlay.scale": 0, "cursorOverlay.style": "ring"},
    ]:
        reveal_with(binary, preferences)
    broken_file_is_kept_aside(binary)
    print("stored extremes test passed")


if __name__ == "__main__":
    main(sys.argv[1])
