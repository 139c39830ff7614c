"""Spotlark's icon stays visible on any XEmbed tray, as seen in a screenshot of the docked icon:
on a black tray (as tint2's) the pixels it draws stand out (their median contrast ratio reaches
4.5:1, where the dark arrow stays near 3:1), and on a white tray the dark arrow stays (its
darkest pixels reach 7:1, where the light arrow would not reach 2:1)."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import Desktop, Program, wait_until  # noqa: E402
from tray_xembed_test import docked_icon  # noqa: E402


def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    a, b = luminance(first), luminance(second)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def standing_out(binary, tint):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                       "--height", "24", "--SetDockType", "true", "--transparent", "true",
                       "--alpha", "0", "--tint", tint],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        program.start()
        ix, iy, iw, ih = wait_until(lambda: docked_icon(program), 20, "the icon in the tray")
        background = tuple(int(tint[i:i + 2], 16) for i in (2, 4, 6))

        def contrasts():
            pixels = subprocess.run(
                ["import", "-window", "root", "-crop", f"{iw}x{ih}+{ix}+{iy}", "-depth", "8",
                 "rgb:-"], env=desktop.env, capture_output=True, check=True).stdout
            drawn = [tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3)]
            drawn = [p for p in drawn if max(abs(a - b) for a, b in zip(p, background)) > 8]
            if len(drawn) < 20:
                return None
            return sorted(contrast(p, background) for p in drawn)

        # The icon may change once the tray has drawn its background; judge the settled one.
        time.sleep(2)
        ratios = wait_until(contrasts, 10, "the icon to be drawn")
        assert program.terminate() == 0
        return ratios


def main(binary):
    on_black = standing_out(binary, "0x000000")
    median = on_black[len(on_black) // 2]
    print(f"black tray: the icon's median contrast is {median:.1f}:1")
    assert median >= 4.5, median
    on_white = standing_out(binary, "0xffffff")
    print(f"white tray: the icon's strongest contrast is {on_white[-1]:.1f}:1")
    assert on_white[-1] >= 7, on_white[-1]
    print("tray contrast test passed")


if __name__ == "__main__":
    main(sys.argv[1])
